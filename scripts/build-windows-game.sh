#!/usr/bin/env bash
# Builds the Windows game, zintar.exe, with Debian's mingw-w64 against Qt and
# libsndfile built for Windows from Debian's own sources (each cached
# outside the checkout by its script, and built there first when the cache
# is cold), warnings as errors: the configure preset windows-game, in
# BUILD_DIR.
#
#   bash scripts/build-windows-game.sh [BUILD_DIR]     # default build-windows-game
#
# Then `ctest --test-dir BUILD_DIR` installs the game into BUILD_DIR/Zintar,
# the folder a player unzips, and plays it under wine; `cmake --install
# BUILD_DIR --prefix FOLDER` makes that folder anywhere. With warm caches,
# `cmake --workflow --preset windows-game` does the build and the tests.
set -Eeuo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows-game}

. scripts/lib/common.sh
setup_deps_once game windows
bash scripts/build-sndfile-windows.sh >/dev/null
bash scripts/build-qt-windows.sh >/dev/null
cmake --preset windows-game -B "$build"
cmake --build "$build"
