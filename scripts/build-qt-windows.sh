#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (Core, Gui, Widgets, Test and the Windows
# platform plugin, as shared libraries) with Debian's mingw-w64, from
# Debian's own source package of qt6-base of the same version as the host's
# Qt tools, which the cross build uses (moc, rcc, uic).
#
# The result lives in a cache folder outside the checkout:
#
#   ${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}/qt-windows-VERSION-HASH
#
# HASH stands for the build's recipe: the Debian source version, the
# compiler, the configure options and the build steps of this script. A
# folder whose stamp file (written last) is there is complete and is
# reused as it is; one without it is built again. The last line this
# script prints on its standard output is that folder (everything else
# goes to standard error), so another script can take it with
#   prefix=$(bash scripts/build-qt-windows.sh)
#
# The Debian source comes through apt with a source list and apt state of
# this script's own (in the cache), made from the machine's own Debian
# entries, so the machine's apt lists stay as they were. Only the packages
# of scripts/setup-deps.sh need root (or sudo).
#
# The compile runs at nice 19 on two jobs; a cold build takes about an
# hour of wall time on a two-core machine. An interrupted build resumes
# where it stopped when the script runs again.
set -euo pipefail
cd "$(dirname "$0")/.."

# Everything but the prefix goes to standard error.
exec 3>&1 1>&2

bash scripts/setup-deps.sh

MINGW_TRIPLE=x86_64-w64-mingw32
HOST_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
SOURCE_PACKAGE=$(dpkg-query -W -f='${source:Package}' qt6-base-dev)
SOURCE_VERSION=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
# 6.4.2+dfsg-10 -> 6.4.2
QT_VERSION=${SOURCE_VERSION#*:}
QT_VERSION=${QT_VERSION%-*}
QT_VERSION=${QT_VERSION%%+*}

# What the game takes from Qt, and nothing more. Third-party libraries are
# Qt's bundled ones, built into the Qt DLLs. The tablet support needs a
# header (wintab.h) that Debian's source leaves out. Without OpenGL, Qt's
# configure asks for INPUT_opengl=no, and the Windows plugin builds only
# with dynamic OpenGL off too. Qt Gui compiles its DirectWrite font
# database only with Direct 2D on, while the Windows plugin uses it
# whenever DirectWrite is there, so Direct 2D stays on; its 1.1 level is
# off, which leaves out the separate Direct 2D platform plugin.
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

# The cross toolchain Qt is built with; it is installed with Qt, whose
# CMake files name it. The C++ runtime stays shared (libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll travel with the game).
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

configure_qt() {
  local src=$1 build=$2 prefix=$3
  nice -n 19 cmake -S "$src" -B "$build" "${QT_OPTIONS[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/share/zintar/mingw-w64-x86_64-posix.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix"
}

build_qt() {
  local build=$1
  nice -n 19 cmake --build "$build" --parallel 2
  cmake --install "$build"
}

recipe_hash() {
  {
    echo "$SOURCE_PACKAGE $SOURCE_VERSION"
    "${MINGW_TRIPLE}-g++-posix" --version | head -n1
    printf '%s\n' "${QT_OPTIONS[@]}"
    toolchain_text
    declare -f source_list_text fetch_source configure_qt build_qt
  } | sha256sum | cut -c1-10
}

CACHE_ROOT=${ZINTAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zintar}
HASH=$(recipe_hash)
NAME=qt-windows-$QT_VERSION-$HASH
PREFIX=$CACHE_ROOT/$NAME
WORK=$CACHE_ROOT/work/$NAME
STAMP=$PREFIX/.zintar-complete
mkdir -p "$CACHE_ROOT"

# One build of a recipe at a time; a second caller waits and then reuses it.
exec 9>"$CACHE_ROOT/$NAME.lock"
flock 9

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$HASH" ]; then
  echo "Qt for Windows $QT_VERSION: reusing $PREFIX"
  echo "$PREFIX" >&3
  exit 0
fi

echo "Qt for Windows $QT_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION): building into $PREFIX"
# CPU seconds (user + system) of this script's finished child processes.
children_cpu() {
  times | tail -n1 | awk '{ t = 0; for (i = 1; i <= NF; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } print t }'
}
cpu_before=$(children_cpu)
SECONDS=0

trap 'echo "Qt for Windows: the build failed; its output is above, its work folder $WORK" >&2' ERR
rm -rf "$PREFIX"
mkdir -p "$PREFIX/share/zintar" "$WORK"
toolchain_text >"$PREFIX/share/zintar/mingw-w64-x86_64-posix.cmake"
# A build that was stopped goes on where it was: the times below are then
# those of the last run only, so the runs are counted.
[ -f "$WORK/first-run" ] || date -u +%Y-%m-%dT%H:%M:%SZ >"$WORK/first-run"
echo "run" >>"$WORK/runs"
if ! [ -f "$WORK/source.done" ]; then
  fetch_source "$WORK/apt" "$WORK/src"
  touch "$WORK/source.done"
fi
src=$(find "$WORK/src" -mindepth 1 -maxdepth 1 -type d -name "$SOURCE_PACKAGE-*")
configure_qt "$src" "$WORK/build" "$PREFIX"
build_qt "$WORK/build"

# The Debian source the binaries were built from travels with them.
mkdir -p "$PREFIX/src"
cp "$WORK/src/"*.dsc "$WORK/src/"*.tar.* "$PREFIX/src/"
cpu_after=$(children_cpu)
{
  echo "source: $SOURCE_PACKAGE $SOURCE_VERSION (Debian)"
  echo "compiler: $("${MINGW_TRIPLE}-g++-posix" --version | head -n1)"
  echo "built: $(date -u +%Y-%m-%dT%H:%M:%SZ) on $(nproc) cores, 2 jobs at nice 19"
  echo "time: ${SECONDS} s wall, $(awk -v a="$cpu_before" -v b="$cpu_after" 'BEGIN { printf "%.0f", b - a }') s CPU" \
    "(run $(wc -l <"$WORK/runs") of the build, first begun $(cat "$WORK/first-run"))"
  echo "options:"
  printf '  %s\n' "${QT_OPTIONS[@]}"
} >"$PREFIX/share/zintar/qt-build-info.txt"
cat "$PREFIX/share/zintar/qt-build-info.txt"

if [ "${ZINTAR_KEEP_WORK:-0}" != 1 ]; then
  rm -rf "$WORK"
fi
# Last: the stamp that makes the folder trusted.
echo "$HASH" >"$STAMP"
echo "$PREFIX" >&3
