#!/usr/bin/env bash
# Builds libsndfile for WebAssembly (a static library with its headers and
# CMake package) with Debian's emscripten, from Debian's own source package
# of the same version as the host's libsndfile, so that the game in a
# browser decodes its WAV files with the same code, and says the same of a
# broken one, as on the desktop. The external codec libraries (FLAC, Ogg,
# Vorbis, Opus, MPEG), the programs, examples and tests are left out.
# libsndfile is LGPL-2.1+: linked statically into the page, so the page's
# folder offers what relinking needs (see scripts/build-web.sh).
#
# The result lives in a cache folder beside Qt for WebAssembly's:
#
#   ${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}/sndfile-wasm-VERSION-HASH
#
# with the same rules (a stamp written last, the folder printed last on
# standard output) as scripts/build-qt-wasm.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

exec 3>&1 1>&2

[ "${ZINTAR_SETUP_DONE:-0}" = 1 ] || bash scripts/setup-deps.sh
. scripts/lib/windows-libs.sh
. scripts/lib/emscripten.sh

SOURCE_PACKAGE=$(dpkg-query -W -f='${source:Package}' libsndfile1-dev)
SOURCE_VERSION=$(dpkg-query -W -f='${source:Version}' libsndfile1-dev)
LIB_VERSION=${SOURCE_VERSION#*:}
LIB_VERSION=${LIB_VERSION%-*}
LIB_VERSION=${LIB_VERSION%%+*}

LIB_OPTIONS=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DENABLE_EXTERNAL_LIBS=OFF
  -DENABLE_MPEG=OFF
  -DBUILD_PROGRAMS=OFF
  -DBUILD_EXAMPLES=OFF
  -DBUILD_TESTING=OFF
  -DBUILD_REGTEST=OFF
  -DENABLE_CPACK=OFF
  -DENABLE_PACKAGE_CONFIG=ON
  -DINSTALL_PKGCONFIG_MODULE=OFF
  -DINSTALL_MANPAGES=OFF
)

configure_lib() {
  local src=$1 build=$2 prefix=$3
  PKG_CONFIG_LIBDIR=/nonexistent PKG_CONFIG_PATH='' \
    nice -n 10 cmake -S "$src" -B "$build" "${LIB_OPTIONS[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$prefix"
}

build_lib() {
  local build=$1
  nice -n 10 cmake --build "$build" --parallel 2
  cmake --install "$build"
}

recipe_hash() {
  {
    echo "$SOURCE_PACKAGE $SOURCE_VERSION"
    echo "emscripten $EMSCRIPTEN_VERSION"
    printf '%s\n' "${LIB_OPTIONS[@]}"
    declare -f emsdk_text emsdk_open source_list_text fetch_source configure_lib build_lib
  } | sha256sum | cut -c1-10
}

HASH=$(recipe_hash)
windows_cache_open "sndfile-wasm-$LIB_VERSION-$HASH"

echo "libsndfile for WebAssembly $LIB_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION): building into $PREFIX"
set -E
trap 'echo "libsndfile for WebAssembly: the build failed; its output is above, its work folder $WORK" >&2' ERR
rm -rf "$PREFIX"
mkdir -p "$PREFIX/share/zintar" "$WORK"
if ! [ -f "$WORK/source.done" ]; then
  fetch_source "$WORK/apt" "$WORK/src"
  touch "$WORK/source.done"
fi
SRC=$(find "$WORK/src" -mindepth 1 -maxdepth 1 -type d -name "$SOURCE_PACKAGE-*")
emsdk_open
configure_lib "$SRC" "$WORK/build" "$PREFIX"
build_lib "$WORK/build"
{
  echo "source: $SOURCE_PACKAGE $SOURCE_VERSION (Debian)"
  echo "compiler: emscripten $EMSCRIPTEN_VERSION (Debian)"
  echo "built: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "options:"
  printf '  %s\n' "${LIB_OPTIONS[@]}"
} >"$PREFIX/share/zintar/sndfile-build-info.txt"
windows_cache_complete
