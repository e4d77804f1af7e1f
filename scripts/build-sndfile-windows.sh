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
# The cross toolchain the library is built with; it is installed with it.
toolchain_text() {
  cat <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

# A source list of our own: a deb-src line for each Debian suite of this
# release that the machine's own apt configuration uses, with its mirror.
source_list_text() {
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
    sort -u |
    while read -r uri release component; do
      case $release in
        "$codename" | "$codename"-updates | "$codename"-security)
          echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $release $component" ;;
      esac
    done
}

fetch_source() {
  local apt_dir=$1 src_dir=$2
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  source_list_text >"$apt_dir/sources.list"
  if ! [ -s "$apt_dir/sources.list" ]; then
    echo "no Debian entry for this release in the machine's apt configuration" >&2
    return 1
  fi
  local apt_opts=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o APT::Sandbox::User="$(id -un)"
  )
  apt-get "${apt_opts[@]}" -qq update
  rm -rf "$src_dir" && mkdir -p "$src_dir"
  (cd "$src_dir" && apt-get "${apt_opts[@]}" source "$SOURCE_PACKAGE=$SOURCE_VERSION")
}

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

CACHE_ROOT=${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}
HASH=$(recipe_hash)
NAME=sndfile-windows-$LIB_VERSION-$HASH
PREFIX=$CACHE_ROOT/$NAME
WORK=$CACHE_ROOT/work/$NAME
STAMP=$PREFIX/.zintar-complete
mkdir -p "$CACHE_ROOT"

# One build of a recipe at a time; a second caller waits and then reuses it.
exec 9>"$CACHE_ROOT/$NAME.lock"
flock 9

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$HASH" ]; then
  echo "libsndfile for Windows $LIB_VERSION: reusing $PREFIX"
  echo "$PREFIX" >&3
  exit 0
fi

echo "libsndfile for Windows $LIB_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION): building into $PREFIX"
trap 'echo "libsndfile for Windows: the build failed; its output is above, its work folder $WORK" >&2' ERR
rm -rf "$PREFIX"
mkdir -p "$PREFIX/share/zintar" "$WORK"
toolchain_text >"$PREFIX/share/zintar/mingw-w64-x86_64-posix.cmake"
if ! [ -f "$WORK/source.done" ]; then
  fetch_source "$WORK/apt" "$WORK/src"
  touch "$WORK/source.done"
fi
src=$(find "$WORK/src" -mindepth 1 -maxdepth 1 -type d -name "$SOURCE_PACKAGE-*")
configure_lib "$src" "$WORK/build" "$PREFIX"
build_lib "$WORK/build"

# The Debian source the binaries were built from travels with them.
mkdir -p "$PREFIX/src"
cp "$WORK/src/"*.dsc "$WORK/src/"*.tar.* "$PREFIX/src/"
{
  echo "source: $SOURCE_PACKAGE $SOURCE_VERSION (Debian)"
  echo "compiler: $("${MINGW_TRIPLE}-gcc-posix" --version | head -n1)"
  echo "built: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "options:"
  printf '  %s\n' "${LIB_OPTIONS[@]}"
} >"$PREFIX/share/zintar/sndfile-build-info.txt"

if [ "${ZINTAR_KEEP_WORK:-0}" != 1 ]; then
  rm -rf "$WORK"
fi
# Last: the stamp that makes the folder trusted.
echo "$HASH" >"$STAMP"
echo "$PREFIX" >&3
