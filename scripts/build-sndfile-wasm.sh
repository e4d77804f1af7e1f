#!/usr/bin/env bash
# Builds libsndfile for WebAssembly (a static library with its headers and
# CMake package) with Debian's emscripten, from Debian's own source package
# of the same version as the host's libsndfile, so that the game in a
# browser decodes its WAV files with the same code, and says the same of a
# broken one, as on the desktop. The external codec libraries (FLAC, Ogg,
# Vorbis, Opus, MPEG), the programs, examples and tests are left out.
# libsndfile is LGPL-2.1+; linked statically into the page, whose folder
# therefore offers what relinking needs (scripts/build-web.sh).
#
# The result lives in the cache folder sndfile-wasm-VERSION-HASH beside the
# other libraries' (scripts/lib/library-cache.sh); the last line printed on
# standard output is that folder. With ZINTAR_CACHE_ONLY=1 it only prints a
# complete folder, or fails. It takes a minute or two.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

exec 3>&1 1>&2

. scripts/lib/common.sh
. scripts/lib/library-cache.sh
. scripts/lib/emscripten.sh
setup_deps_once game browser

debian_source libsndfile1-dev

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

HASH=$({ emscripten_recipe_text && printf '%s\n' "${LIB_OPTIONS[@]}"; } | recipe_hash)
library_cache_open "sndfile-wasm-$UPSTREAM_VERSION-$HASH"

echo "libsndfile for WebAssembly $UPSTREAM_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION): building into $PREFIX"
on_failure "libsndfile for WebAssembly: the build failed; its output is above, its work folder $WORK"
library_cache_prepare
emsdk_open
build_clock_start
# No pkg-config of the host's (its FLAC, Vorbis, Opus) is for this build.
PKG_CONFIG_LIBDIR=/nonexistent PKG_CONFIG_PATH='' LIBRARY_NICE=10 \
  cmake_build_install "$SRC" "$WORK/build" "$PREFIX" "${LIB_OPTIONS[@]}" -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN"
LIBRARY_NICE=10 write_build_info sndfile-build-info.txt "emscripten $EMSCRIPTEN_VERSION (Debian)" "${LIB_OPTIONS[@]}"
library_cache_complete
