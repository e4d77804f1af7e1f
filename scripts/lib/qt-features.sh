# The parts of Qt Gui and Qt Widgets the game does not use, switched off in
# every Qt the project builds itself (for Windows and for the browser).
#
# The game's windows are main windows with a menu bar, labels, tabs, a
# plain text view, progress bars, line edits, group boxes, frames and
# message boxes, drawn with QPainter and its own charts. Everything below
# is a widget, dialog, model or file format it never shows or reads: less
# of Qt to compile fills a cold cache sooner, and leaves less code in the
# page a browser downloads. A feature the game starts to use must come off
# this list; the game's build for Windows or the browser then fails to
# compile until it does.
#
# Sourced by scripts/build-qt-windows.sh and scripts/build-qt-wasm.sh; the
# options and QT_SOURCE_FIX are part of each build's recipe, so a change
# here builds both libraries anew.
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

# The item views themselves, which Qt's Windows Vista style (the look of
# the Windows game's menus and boxes) uses without asking whether they are
# built: Qt for Windows keeps them.
QT_VIEWS_FOR_THE_VISTA_STYLE=(itemviews listview tableview treeview)

# The list as CMake options, one per line: -DFEATURE_NAME=OFF; with
# --keep-vista-style-views, less the views of QT_VIEWS_FOR_THE_VISTA_STYLE.
qt_unused_feature_options() {
  local f keep=()
  if [ "${1:-}" = --keep-vista-style-views ]; then keep=("${QT_VIEWS_FOR_THE_VISTA_STYLE[@]}"); fi
  for f in "${QT_UNUSED_FEATURES[@]}"; do
    case " ${keep[*]} " in *" $f "*) continue ;; esac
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
