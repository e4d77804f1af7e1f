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
# options are part of each build's recipe, so a change here builds both
# libraries anew.
QT_UNUSED_FEATURES=(
  # Item views and everything built on them (combo boxes, completers, the
  # file, font and input dialogs, the undo view).
  itemviews listview tableview treeview listwidget tablewidget treewidget columnview
  datawidgetmapper completer fscompleter combobox fontcombobox
  filedialog fontdialog inputdialog colordialog undoview
  standarditemmodel filesystemmodel
  # Widgets and dialogs the game has no use for.
  graphicsview graphicseffect mdiarea toolbox splitter lcdnumber dial spinbox
  calendarwidget datetimeedit keysequenceedit syntaxhighlighter textbrowser
  splashscreen commandlinkbutton wizard errormessage progressdialog formlayout scroller
  # Style sheets: the game sets none.
  style-stylesheet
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
