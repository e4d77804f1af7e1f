# The parts of Qt Gui and Qt Widgets the game does not use, switched off in
# Qt for the browser (scripts/build-qt-windows.sh says why Qt for Windows
# keeps them for now).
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
# Sourced by scripts/build-qt-wasm.sh; the options and QT_SOURCE_FIX are
# part of its recipe, so a change here builds that library anew.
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

# The list as CMake options, one per line: -DFEATURE_NAME=OFF.
qt_unused_feature_options() {
  local f
  for f in "${QT_UNUSED_FEATURES[@]}"; do
    printf -- '-DFEATURE_%s=OFF\n' "${f//-/_}"
  done
}

# Qt 6.4.2 compiles its common style only with item views on: the style's
# private header takes QHash from their headers. One include mends it, made
# in the unpacked source before configuring (again on a resumed build,
# where it is already there).
QT_SOURCE_FIX='src/widgets/styles/qcommonstyle_p.h: #include <QtCore/qhash.h> after "qstyle_p.h"'
qt_fix_source() {
  local header=$1/src/widgets/styles/qcommonstyle_p.h
  if ! grep -qx '#include <QtCore/qhash.h>' "$header"; then
    sed -i 's|^#include "qstyle_p.h"$|&\n#include <QtCore/qhash.h>|' "$header"
  fi
  if ! grep -qx '#include <QtCore/qhash.h>' "$header"; then
    echo "Qt: could not mend $header" >&2
    return 1
  fi
}
