#!/usr/bin/env bash
# Builds libsndfile for 64-bit Windows (a shared library, libsndfile-1.dll,
# with its headers, CMake package and pkg-config file) with Debian's
# mingw-w64, from Debian's own source package of the same version as the
# host's libsndfile. The game only reads WAV files: the external codec
# libraries (FLAC, Ogg, Vorbis, Opus, MPEG) are left out, and so are
# libsndfile's programs, examples and tests. libsndfile is LGPL-2.1+ (some
# codecs in it under permissive licences, see its copyright file); as a
# DLL it stays swappable by the player.
#
# The result lives in a cache folder outside the checkout, like Qt's
# (scripts/build-qt-windows.sh):
#
#   ${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}/sndfile-windows-VERSION-HASH
#
# HASH stands for the build's recipe: the Debian source version, the
# compiler, the configure options and the build steps of this script. A
# folder whose stamp file (written last) is there is complete and is
# reused as it is. The last line this script prints on its standard output
# is that folder (everything else goes to standard error).
#
# The Debian source comes through apt with a source list and apt state of
# this script's own (in the cache), made from the machine's own Debian
# entries, so the machine's apt lists stay as they were. Only the packages
# of scripts/setup-deps.sh need root (or sudo). The compile runs at nice 19
# on two jobs; it takes a minute or two.
set -euo pipefail
cd "$(dirname "$0")/.."

# Everything but the prefix goes to standard error.
exec 3>&1 1>&2

bash scripts/setup-deps.sh
. scripts/lib/windows-libs.sh

MINGW_TRIPLE=x86_64-w64-mingw32
SOURCE_PACKAGE=$(dpkg-query -W -f='${source:Package}' libsndfile1-dev)
SOURCE_VERSION=$(dpkg-query -W -f='${source:Version}' libsndfile1-dev)
# 1.2.0-1+deb12u1 -> 1.2.0
LIB_VERSION=${SOURCE_VERSION#*:}
LIB_VERSION=${LIB_VERSION%-*}
LIB_VERSION=${LIB_VERSION%%+*}

LIB_OPTIONS=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DENABLE_EXTERNAL_LIBS=OFF
  -DENABLE_MPEG=OFF
  -DBUILD_PROGRAMS=OFF
  -DBUILD_EXAMPLES=OFF
  -DBUILD_TESTING=OFF
  -DBUILD_REGTEST=OFF
  -DENABLE_CPACK=OFF
  -DENABLE_STATIC_RUNTIME=OFF
  -DENABLE_PACKAGE_CONFIG=ON
  -DINSTALL_PKGCONFIG_MODULE=ON
  -DINSTALL_MANPAGES=OFF
)

# pkg-config is told to look in the Windows root only: the host's .pc
# files (its FLAC, Vorbis, Opus) are not for this build.
configure_lib() {
  local src=$1 build=$2 prefix=$3
  PKG_CONFIG_LIBDIR=/usr/$MINGW_TRIPLE/lib/pkgconfig PKG_CONFIG_PATH='' \
    nice -n 19 cmake -S "$src" -B "$build" "${LIB_OPTIONS[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/share/zintar/mingw-w64-x86_64-posix.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix"
}

build_lib() {
  local build=$1
  nice -n 19 cmake --build "$build" --parallel 2
  cmake --install "$build"
}

recipe_hash() {
  {
    echo "$SOURCE_PACKAGE $SOURCE_VERSION"
    "${MINGW_TRIPLE}-gcc-posix" --version | head -n1
    printf '%s\n' "${LIB_OPTIONS[@]}"
    toolchain_text
    declare -f source_list_text fetch_source configure_lib build_lib
  } | sha256sum | cut -c1-10
}

HASH=$(recipe_hash)
windows_cache_open "sndfile-windows-$LIB_VERSION-$HASH"

echo "libsndfile for Windows $LIB_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION): building into $PREFIX"
trap 'echo "libsndfile for Windows: the build failed; its output is above, its work folder $WORK" >&2' ERR
windows_cache_prepare
configure_lib "$SRC" "$WORK/build" "$PREFIX"
build_lib "$WORK/build"

{
  echo "source: $SOURCE_PACKAGE $SOURCE_VERSION (Debian)"
  echo "compiler: $("${MINGW_TRIPLE}-gcc-posix" --version | head -n1)"
  echo "built: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "options:"
  printf '  %s\n' "${LIB_OPTIONS[@]}"
} >"$PREFIX/share/zintar/sndfile-build-info.txt"
windows_cache_complete
