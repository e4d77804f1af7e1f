#!/usr/bin/env bash
# Builds Qt for WebAssembly (Core, Gui, Widgets and the wasm platform
# plugin, as static libraries, single-threaded) with Debian's emscripten,
# from Debian's own source package of qt6-base of the same version as the
# host's Qt tools, which the cross build uses (moc, rcc, uic).
#
# The result lives in the cache folder qt-wasm-VERSION-HASH beside the
# other libraries' (scripts/lib/library-cache.sh says where, what HASH
# stands for and how the Debian source is fetched). Qt is configured
# against the emscripten set-up of scripts/lib/emscripten.sh, which the
# game's build uses too. The last line this script prints on its standard
# output is that folder (everything else goes to standard error):
#   prefix=$(bash scripts/build-qt-wasm.sh)
# With ZINTAR_CACHE_ONLY=1 it only prints a complete folder, or fails.
#
# The compile runs at nice 10 on one job per core (beside the test suite, ahead of
# Qt for Windows, which the suite needs later); an interrupted build
# resumes where it stopped. What a build took is recorded in its folder,
# share/zintar/qt-build-info.txt.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

# Everything but the prefix goes to standard error.
exec 3>&1 1>&2

. scripts/lib/common.sh
. scripts/lib/library-cache.sh
. scripts/lib/qt-features.sh
. scripts/lib/emscripten.sh
setup_deps_once game browser

HOST_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
debian_source qt6-base-dev

# What the game takes from Qt in a browser, and nothing more: Core, Gui
# (with the WebGL the wasm platform draws through), Widgets less the parts
# of scripts/lib/qt-features.sh, PNG and JPEG pictures (BMP is Qt Gui's
# own), Qt's bundled FreeType and HarfBuzz. No threads: a page with threads
# needs its server to send cross-origin isolation headers, and the game
# runs on one thread. Compiled for size: every byte of it is downloaded
# with the page.
QT_OPTIONS=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR"
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DFEATURE_thread=OFF
  -DFEATURE_optimize_size=ON
  -DFEATURE_gui=ON
  -DFEATURE_widgets=ON
  -DFEATURE_testlib=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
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
mapfile -t -O ${#QT_OPTIONS[@]} QT_OPTIONS < <(qt_unused_feature_options)

# Qt's wasm platform packs three fonts of its own into every program as a
# resource (DejaVu Sans, DejaVu Sans Mono and Bitstream Vera, 561 KB of
# the page gzipped) and loads them only when they are there. The game
# brings its own face, Liberation Sans, for its windows, menus and boxes,
# so the resource is taken out of the plugin's build before configuring.
BUNDLED_FONTS_RESOURCE='qt_internal_add_resource(QWasmIntegrationPlugin "wasmfonts"'
drop_bundled_fonts() {
  local file=$SRC/src/plugins/platforms/wasm/CMakeLists.txt
  BUNDLED_FONTS_RESOURCE=$BUNDLED_FONTS_RESOURCE perl -0pi -e \
    's/\Q$ENV{BUNDLED_FONTS_RESOURCE}\E.*?\n\)\n//s' "$file"
  if grep -qF "$BUNDLED_FONTS_RESOURCE" "$file"; then
    echo "Qt for WebAssembly: the bundled fonts' resource is still in $file" >&2
    return 1
  fi
}

# Qt's wasm compositor paints every window's frame and title bar anew in
# every frame it draws, into a new image uploaded as a new texture: in a
# game under way, with a frame drawn for nearly every display frame, that
# was about a third of the page's busy time. The change keeps each window's
# frame and title bar as a texture, drawn again only when what they show
# changes (scripts/lib/qt-wasm-decorations.diff; again on a resumed build,
# where it is already there).
DECORATIONS_DIFF=scripts/lib/qt-wasm-decorations.diff
keep_window_decorations() {
  if patch -d "$SRC" -p1 -R --dry-run -s -f < "$DECORATIONS_DIFF" > /dev/null 2>&1; then return 0; fi
  patch -d "$SRC" -p1 -s -f < "$DECORATIONS_DIFF"
}

HASH=$({ emscripten_recipe_text && printf '%s\n' "${QT_OPTIONS[@]}" "without: $BUNDLED_FONTS_RESOURCE" "$QT_SOURCE_FIX"
         cat "$DECORATIONS_DIFF"; } | recipe_hash)
library_cache_open "qt-wasm-$UPSTREAM_VERSION-$HASH"

echo "Qt for WebAssembly $UPSTREAM_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION): building into $PREFIX"
on_failure "Qt for WebAssembly: the build failed; its output is above, its work folder $WORK"
library_cache_prepare
source_change_begin "$QT_SOURCE_FIX_FILE" src/plugins/platforms/wasm/CMakeLists.txt \
  src/plugins/platforms/wasm/qwasmcompositor.h src/plugins/platforms/wasm/qwasmcompositor.cpp
qt_fix_source "$SRC"
drop_bundled_fonts
keep_window_decorations
emsdk_open
build_clock_start
LIBRARY_NICE=10 cmake_build_install "$SRC" "$WORK/build" "$PREFIX" "${QT_OPTIONS[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN"
LIBRARY_NICE=10 write_build_info qt-build-info.txt "emscripten $EMSCRIPTEN_VERSION (Debian)" "${QT_OPTIONS[@]}"
library_cache_complete
