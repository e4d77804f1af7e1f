#!/usr/bin/env bash
# Builds the libsndfile smoke program for Windows with a libsndfile made by
# scripts/build-sndfile-windows.sh, runs it under wine on the game's WAV
# files, and fails unless it read each of them as the host's sox does:
# the same frames, sample rate and channels, and a non-silent sum.
#
#   bash tests/windows/sndfile_smoke/run.sh SNDFILE_PREFIX BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
prefix=$1
build=$(mkdir -p "$2" && cd "$2" && pwd)

PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH='' \
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$build"

export WINEPREFIX=$build/wine-prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true' EXIT

# Relative names: the same on both systems, from the sound folder.
cd "$root/assets/sound"
files=(*.wav)
failed=0
wine "$build/sndfile_smoke.exe" "${files[@]}" </dev/null >"$build/read.raw" || { echo "sndfile_smoke.exe ended with $?"; failed=1; }
tr -d '\r' <"$build/read.raw" >"$build/read.txt"
for f in "${files[@]}"; do
  read -r name frames rate channels sum < <(grep "^$f " "$build/read.txt") || { echo "$f: not read"; failed=1; continue; }
  expected="$(soxi -s "$f") $(soxi -r "$f") $(soxi -c "$f")"
  if [ "$frames $rate $channels" != "$expected" ] || [ "$sum" -le 0 ]; then
    echo "$name: read $frames $rate $channels (sum $sum), sox says $expected"
    failed=1
  fi
done
echo "${#files[@]} WAV files under wine: $([ "$failed" = 0 ] && echo "each read as sox reads it" || echo "not all read as sox reads them")"
exit "$failed"
