#!/usr/bin/env bash
# Installs what the game needs to build and play (the game group of
# scripts/setup-deps.sh, no test tool), builds it in build-play/ and starts
# it. The build is the game alone (BUILD_TESTING off), with the compiler's
# warnings left warnings, so a newer compiler's new warning does not keep a
# player from playing; build/ belongs to the normal preset (warnings as
# errors). The game looks for its sounds in sound/ under its working
# folder, so it runs from the build folder, where the build puts them.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

. scripts/lib/common.sh
setup_deps_once game
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DZINTAR_WERROR=OFF
cmake --build build-play -j "$(nproc 2>/dev/null || echo 2)" --target zintar
cd build-play && exec ./app/zintar
