# The parts of Qt Gui and Qt Widgets the game does not use, switched off in
# Qt for the browser and, less the few that Qt's Windows Vista style needs
# (scripts/build-qt-windows.sh names them), in Qt for Windows.
#
# The game's windows are main windows with a menu bar, labels, tabs, a
# plain text view, progress bars, line edits, group boxes, frames and
# message boxes, drawn with QPainter and its own charts. Everything below
# is a widget, dialog, model or file format it never shows or reads: less
# of Qt to compile fills a cold cache sooner, and leaves less code in the
# page a browser downloads. A feature the game starts to use must come off
# this list; the game's build for the browser then fails to compile until
# it does.
#
# Sourced by scripts/build-qt-wasm.sh and scripts/build-qt-windows.sh; the
# options (and, for the browser, QT_SOURCE_FIX) are part of their recipes,
# so a change here builds those libraries anew.
QT_UNUSED_FEATURES=(
  # Item views and everything built on them (combo boxes, completers, the
  # file, font and input dialogs, the undo view).
  itemviews listview tableview treeview listwidget tablewidget treewidget columnview
  datawidgetmapper completer fscompleter combobox fontcombobox
  filedialog fontdialog inputdialog colordialog undoview standarditemmodel
  # Widgets and dialogs the game has no use for.
  graphicsview graphicseffect mdiarea toolbox splitter lcdnumber dial spinbox
  calendarwidget datetimeedit keysequenceedit syntaxhighlighter textbrowser
  splashscreen commandlinkbutton wizard errormessage progressdialog formlayout scroller
  # Style sheets: the game sets none.
  style-stylesheet
  # (The file system model stays: Qt Widgets' module header includes it
  # unguarded, and Qt's own OpenGL widgets include that header.)
  # Documents, pictures and helpers of Qt Gui the game never reads or writes.
  textmarkdownreader textmarkdownwriter textodfwriter pdf movie gif ico
  undocommand undostack undogroup systemtrayicon
)

# The list as CMake options, one per line: -DFEATURE_NAME=OFF, less the
# features named as arguments, which a build keeps. A kept feature that is
# not on the list is an error (a misspelt name would keep nothing).
qt_unused_feature_options() {
  local f k
  for k in "$@"; do
    for f in "${QT_UNUSED_FEATURES[@]}"; do
      [ "$f" = "$k" ] && continue 2
    done
    echo "Qt: $k is kept, but it is not on the list of unused features" >&2
    return 1
  done
  for f in "${QT_UNUSED_FEATURES[@]}"; do
    for k in "$@"; do
      [ "$f" = "$k" ] && continue 2
    done
    printf -- '-DFEATURE_%s=OFF\n' "${f//-/_}"
  done
}

# Qt 6.4.2 compiles its common style only with item views on: the style's
# private header takes QHash from their headers. One include mends it, made
# in the unpacked source before configuring (again on a resumed build,
# where it is already there).
QT_SOURCE_FIX_FILE=src/widgets/styles/qcommonstyle_p.h
QT_SOURCE_FIX="$QT_SOURCE_FIX_FILE: #include <QtCore/qhash.h> after \"qstyle_p.h\""
qt_fix_source() {
  local header=$1/$QT_SOURCE_FIX_FILE
  if ! grep -qx '#include <QtCore/qhash.h>' "$header"; then
    sed -i 's|^#include "qstyle_p.h"$|&\n#include <QtCore/qhash.h>|' "$header"
  fi
  if ! grep -qx '#include <QtCore/qhash.h>' "$header"; then
    echo "Qt: could not mend $header" >&2
    return 1
  fi
}
