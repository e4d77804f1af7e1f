#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (Core, Gui, Widgets, Test and the Windows
# platform plugin, as shared libraries) with Debian's mingw-w64, from
# Debian's own source package of qt6-base of the same version as the host's
# Qt tools, which the cross build uses (moc, rcc, uic).
#
# The result lives in the cache folder qt-windows-VERSION-HASH beside the
# other libraries' (scripts/lib/library-cache.sh says where, what HASH
# stands for and how the Debian source is fetched). The last line this
# script prints on its standard output is that folder (everything else goes
# to standard error), so another script can take it with
#   prefix=$(bash scripts/build-qt-windows.sh)
# With ZINTAR_CACHE_ONLY=1 it only prints a complete folder, or fails.
#
# The compile runs at nice 19 on one job per core; an interrupted build resumes
# where it stopped when the script runs again. What a build took is
# recorded in its folder, share/zintar/qt-build-info.txt.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

# Everything but the prefix goes to standard error.
exec 3>&1 1>&2

. scripts/lib/common.sh
. scripts/lib/library-cache.sh
. scripts/lib/mingw.sh
. scripts/lib/qt-features.sh
setup_deps_once game windows

HOST_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
debian_source qt6-base-dev

# What the game takes from Qt, and nothing more. Third-party libraries are
# Qt's bundled ones, built into the Qt DLLs. The tablet support needs a
# header (wintab.h) that Debian's source leaves out. Without OpenGL, Qt's
# configure asks for INPUT_opengl=no, and the Windows plugin builds only
# with dynamic OpenGL off too. Qt Gui compiles its DirectWrite font
# database only with Direct 2D on, while the Windows plugin uses it
# whenever DirectWrite is there, so Direct 2D stays on; its 1.1 level is
# off, which leaves out the separate Direct 2D platform plugin.
#
# Qt Gui and Qt Widgets are cut as the browser's are (the list of unused
# features in scripts/lib/qt-features.sh), less what Qt's Windows Vista
# style plugin (src/plugins/styles/windowsvista), the look of the game's
# menus and boxes on Windows, uses without asking whether it is built:
QT_WINDOWS_KEEPS=(
  # qwindowsvistastyle.cpp draws an item view's row (PE_PanelItemViewItem)
  # after a qobject_cast to QAbstractItemView and QTableView, and
  # qwindowsxpstyle.cpp polishes every QHeaderView, with no QT_CONFIG check.
  itemviews tableview
  # qwindowsvistastyle.cpp's polish() and unpolish() cast to QTreeView and
  # QListView, qwindowsxpstyle.cpp's pixelMetric() to QListView, unchecked.
  treeview listview
  # qwindowsvistastyle_p_p.h includes qinputdialog.h unchecked, and that
  # header stops the compile when the input dialog is off. The dialog is
  # built only with the combo box (which needs the standard item model)
  # and the spin box.
  inputdialog combobox standarditemmodel spinbox
)
QT_OPTIONS=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR"
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DFEATURE_gui=ON
  -DFEATURE_widgets=ON
  -DFEATURE_testlib=ON
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DINPUT_opengl=no
  -DFEATURE_opengl=OFF
  -DFEATURE_opengl_dynamic=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_direct2d1_1=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_freetype=ON
  -DFEATURE_system_freetype=OFF
  -DFEATURE_harfbuzz=ON
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_png=ON
  -DFEATURE_system_png=OFF
  -DFEATURE_jpeg=ON
  -DFEATURE_system_jpeg=OFF
)
QT_CUT_OPTIONS=$(qt_unused_feature_options "${QT_WINDOWS_KEEPS[@]}")
mapfile -t -O ${#QT_OPTIONS[@]} QT_OPTIONS <<<"$QT_CUT_OPTIONS"

HASH=$({ mingw_recipe_text && printf '%s\n' "${QT_OPTIONS[@]}"; } | recipe_hash)
library_cache_open "qt-windows-$UPSTREAM_VERSION-$HASH"

echo "Qt for Windows $UPSTREAM_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION): building into $PREFIX"
on_failure "Qt for Windows: the build failed; its output is above, its work folder $WORK"
library_cache_prepare
mingw_toolchain_install
build_clock_start
cmake_build_install "$SRC" "$WORK/build" "$PREFIX" "${QT_OPTIONS[@]}" -DCMAKE_TOOLCHAIN_FILE="$(mingw_toolchain_file)"
write_build_info qt-build-info.txt "$(mingw_compiler_version)" "${QT_OPTIONS[@]}"
library_cache_complete
