#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it. The game looks for
# its sounds in sound/ under its working folder, so it runs from the build
# folder, where the build puts them.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

. scripts/lib/common.sh
setup_deps_once
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target zintar
cd build && exec ./app/zintar
