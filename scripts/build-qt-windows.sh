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
# The compile runs at nice 19 on two jobs; a cold build takes about 3,200
# CPU-seconds, 50 minutes of wall time on a two-core machine beside the
# test suite. An interrupted build resumes where it stopped when the
# script runs again.
set -euo pipefail
cd "$(dirname "$0")/.."

# Everything but the prefix goes to standard error.
exec 3>&1 1>&2

bash scripts/setup-deps.sh
. scripts/lib/windows-libs.sh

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

HASH=$(recipe_hash)
windows_cache_open "qt-windows-$QT_VERSION-$HASH"

echo "Qt for Windows $QT_VERSION ($SOURCE_PACKAGE $SOURCE_VERSION): building into $PREFIX"
# CPU seconds (user + system) of this script's finished child processes,
# into CPU. `times` runs in this shell itself (in a subshell it would count
# the subshell's children, none).
children_cpu() {
  times >"$WORK/times"
  CPU=$(tail -n1 "$WORK/times" | awk '{ t = 0; for (i = 1; i <= NF; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] } print t }')
}
SECONDS=0

trap 'echo "Qt for Windows: the build failed; its output is above, its work folder $WORK" >&2' ERR
windows_cache_prepare
children_cpu
cpu_before=$CPU
# A build that was stopped goes on where it was: the times below are then
# those of the last run only, so the runs are counted.
[ -f "$WORK/first-run" ] || date -u +%Y-%m-%dT%H:%M:%SZ >"$WORK/first-run"
echo "run" >>"$WORK/runs"
configure_qt "$SRC" "$WORK/build" "$PREFIX"
build_qt "$WORK/build"

children_cpu
cpu_after=$CPU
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
windows_cache_complete
