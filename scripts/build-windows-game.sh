#!/usr/bin/env bash
# Builds the Windows game, zintar.exe, with Debian's mingw-w64 against Qt and
# libsndfile built for Windows from Debian's own sources (each cached
# outside the checkout by its script, and built there first when the cache
# is cold), warnings as errors:
#
#   bash scripts/build-windows-game.sh [BUILD_DIR]     # default build-windows-game
#
# Then `ctest --test-dir BUILD_DIR` installs the game into BUILD_DIR/Zintar,
# the folder a player unzips, and plays it under wine; `cmake --install
# BUILD_DIR --prefix FOLDER` makes that folder anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows-game}

qt=$(bash scripts/build-qt-windows.sh)
sndfile=$(bash scripts/build-sndfile-windows.sh)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZINTAR_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_PREFIX_PATH="$qt;$sndfile" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"
