#!/usr/bin/env bash
# Builds Qt for WebAssembly (Core, Gui, Widgets and the wasm platform
# plugin, as static libraries, single-threaded) with Debian's emscripten,
# from Debian's own source package of qt6-base of the same version as the
# host's Qt tools, which the cross build uses (moc, rcc, uic).
#
# The result lives in a cache folder outside the checkout, beside Qt for
# Windows:
#
#   ${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}/qt-wasm-VERSION-HASH
#
# HASH stands for the recipe: the Debian source version, emscripten's
# version, the configure options and the build steps of this script. Qt is
# configured against the emscripten set-up of scripts/lib/emscripten.sh,
# which a game built against it uses too. A folder whose stamp file (written last) is there is
# complete and is reused as it is; an interrupted build goes on where it
# stopped. The last line printed on standard output is the folder:
#
#   prefix=$(bash scripts/build-qt-wasm.sh)
#
set -euo pipefail
cd "$(dirname "$0")/.."

# Everything but the prefix goes to standard error.
exec 3>&1 1>&2

[ "${ZINTAR_SETUP_DONE:-0}" = 1 ] || bash scripts/setup-deps.sh
. scripts/lib/windows-libs.sh
. scripts/lib/emscripten.sh

HOST_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
SOURCE_PACKAGE=$(dpkg-query -W -f='${source:Package}' qt6-base-dev)
SOURCE_VERSION=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
QT_VERSION=${SOURCE_VERSION#*:}
QT_VERSION=${QT_VERSION%-*}
QT_VERSION=${QT_VERSION%%+*}

# What the game takes from Qt in a browser, and nothing more: Core, Gui
# (with the WebGL the wasm platform draws through), Widgets, PNG and JPEG
# pictures (BMP is Qt Gui's own), Qt's bundled FreeType and HarfBuzz.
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

configure_qt() {
  local src=$1 build=$2 prefix=$3
  nice -n 10 cmake -S "$src" -B "$build" "${QT_OPTIONS[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$prefix"
}

build_qt() {
  local build=$1
  nice -n 10 cmake --build "$build" --parallel 2
  cmake --install "$build"
}

recipe_hash() {
  {
    echo "$SOURCE_PACKAGE $SOURCE_VERSION"
    echo "emscripten $EMSCRIPTEN_VERSION"
    printf '%s\n' "${QT_OPTIONS[@]}"
    declare -f emsdk_text emsdk_open source_list_text fetch_source configure_qt build_qt
  } | sha256sum | cut -c1-10
}

HASH=$(recipe_hash)
windows_cache_open "qt-wasm-$QT_VERSION-$HASH"

echo "Qt for WebAssembly $QT_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION, emscripten $EMSCRIPTEN_VERSION): building into $PREFIX"
children_cpu() {
  times >"$WORK/times"
  CPU=$(tail -n1 "$WORK/times" | awk '{ t = 0; for (i = 1; i <= NF; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } print t }')
}
SECONDS=0

set -E
trap 'echo "Qt for WebAssembly: the build failed; its output is above, its work folder $WORK" >&2' ERR
rm -rf "$PREFIX"
mkdir -p "$PREFIX/share/zintar" "$WORK"
if ! [ -f "$WORK/source.done" ]; then
  fetch_source "$WORK/apt" "$WORK/src"
  touch "$WORK/source.done"
fi
SRC=$(find "$WORK/src" -mindepth 1 -maxdepth 1 -type d -name "$SOURCE_PACKAGE-*")
emsdk_open
children_cpu
cpu_before=$CPU
[ -f "$WORK/first-run" ] || date -u +%Y-%m-%dT%H:%M:%SZ >"$WORK/first-run"
echo "run" >>"$WORK/runs"
configure_qt "$SRC" "$WORK/build" "$PREFIX"
build_qt "$WORK/build"

children_cpu
cpu_after=$CPU
{
  echo "source: $SOURCE_PACKAGE $SOURCE_VERSION (Debian)"
  echo "compiler: emscripten $EMSCRIPTEN_VERSION (Debian)"
  echo "built: $(date -u +%Y-%m-%dT%H:%M:%SZ) on $(nproc) cores, 2 jobs at nice 10"
  echo "time: ${SECONDS} s wall, $(awk -v a="$cpu_before" -v b="$cpu_after" 'BEGIN { printf "%.0f", b - a }') s CPU" \
    "(run $(wc -l <"$WORK/runs") of the build, first begun $(cat "$WORK/first-run"))"
  echo "options:"
  printf '  %s\n' "${QT_OPTIONS[@]}"
} >"$PREFIX/share/zintar/qt-build-info.txt"
cat "$PREFIX/share/zintar/qt-build-info.txt"
windows_cache_complete
