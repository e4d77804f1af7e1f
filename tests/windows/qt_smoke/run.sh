#!/usr/bin/env bash
# Builds the Qt smoke program for Windows with a Qt made by
# scripts/build-qt-windows.sh and runs it under wine on a private Xvfb
# display: the window with its Russian label is photographed to
# BUILD_DIR/qt_smoke.png, and the run fails unless the program ran on Qt's
# Windows platform with a glyph for every letter of its label.
#
#   bash tests/windows/qt_smoke/run.sh QT_PREFIX BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
qt=$1
build=$(mkdir -p "$2" && cd "$2" && pwd)

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
cmake --build "$build"

export WINEPREFIX=$build/wine-prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private display; Xvfb tells its number when it is ready.
Xvfb -displayfd 5 -screen 0 1024x200x24 -nolisten tcp 5>"$work/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

[ -f "$WINEPREFIX/system.reg" ] || wine wineboot --init </dev/null >/dev/null 2>&1
wineserver --wait

rm -f "$build/result.txt" "$build/quit"
(cd "$build" && exec wine ./qt_smoke.exe result.txt quit </dev/null) &
wine_pid=$!
for _ in $(seq 600); do [ -s "$build/result.txt" ] && break; sleep 0.2; done
sleep 1
import -display "$DISPLAY" -window root "$build/qt_smoke.png"
touch "$build/quit"
status=0
wait "$wine_pid" || status=$?

echo "exit code $status"
cat "$build/result.txt" 2>/dev/null || echo "no result written"
colours=$(convert "$build/qt_smoke.png" -format %k info:)
echo "screenshot $build/qt_smoke.png: $colours colours"
[ "$status" -eq 0 ] &&
  grep -qx 'platform windows' "$build/result.txt" &&
  grep -qx 'glyphs all' "$build/result.txt" &&
  grep -q '^shown yes' "$build/result.txt" &&
  [ "$colours" -gt 2 ]
