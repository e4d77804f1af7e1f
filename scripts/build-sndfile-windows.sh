#!/usr/bin/env bash
# Builds libsndfile for 64-bit Windows (a shared library, libsndfile.dll,
# with its headers, CMake package and pkg-config file) with Debian's
# mingw-w64, from Debian's own source package of the same version as the
# host's libsndfile. The game only reads WAV files: the external codec
# libraries (FLAC, Ogg, Vorbis, Opus, MPEG) are left out, and so are
# libsndfile's programs, examples and tests. libsndfile is LGPL-2.1+ (some
# codecs in it under permissive licences, see its copyright file); as a
# DLL it stays swappable by the player.
#
# The result lives in the cache folder sndfile-windows-VERSION-HASH beside
# Qt's (scripts/build-qt-windows.sh, scripts/lib/library-cache.sh); the
# last line this script prints on its standard output is that folder. The
# compile runs at nice 19 on one job per core; what it took is recorded in the
# folder, share/zintar/sndfile-build-info.txt.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

# Everything but the prefix goes to standard error.
exec 3>&1 1>&2

. scripts/lib/common.sh
. scripts/lib/library-cache.sh
. scripts/lib/mingw.sh
setup_deps_once game windows

debian_source libsndfile1-dev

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

HASH=$({ mingw_recipe_text && printf '%s\n' "${LIB_OPTIONS[@]}"; } | recipe_hash)
library_cache_open "sndfile-windows-$UPSTREAM_VERSION-$HASH"

echo "libsndfile for Windows $UPSTREAM_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION): building into $PREFIX"
on_failure "libsndfile for Windows: the build failed; its output is above, its work folder $WORK"
library_cache_prepare
mingw_toolchain_install
build_clock_start
# pkg-config is told to look in the Windows root only: the host's .pc
# files (its FLAC, Vorbis, Opus) are not for this build.
PKG_CONFIG_LIBDIR=/usr/$MINGW_TRIPLE/lib/pkgconfig PKG_CONFIG_PATH='' \
  cmake_build_install "$SRC" "$WORK/build" "$PREFIX" "${LIB_OPTIONS[@]}" -DCMAKE_TOOLCHAIN_FILE="$(mingw_toolchain_file)"
write_build_info sndfile-build-info.txt "$(mingw_compiler_version)" "${LIB_OPTIONS[@]}"
library_cache_complete
