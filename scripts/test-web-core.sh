#!/usr/bin/env bash
# The game's core (engine, statistics, windows' designs and logic, the
# program, the virtual-time adapter, zintar-sim and the unit and statistics
# tests) built for WebAssembly with Debian's emscripten, warnings as
# errors, and its tests run under node; zintar-sim.js must print the same
# documents as the Linux build's zintar-sim.
#
#   bash scripts/test-web-core.sh BUILD_DIR [REFERENCE_SIM]
#
# REFERENCE_SIM is the Linux zintar-sim to compare with, by default the one
# of the normal build (build/tools/sim/zintar-sim), which must be built
# first. Ends with CTest's summary; every test carries the label "web".
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [REFERENCE_SIM]" >&2
  exit 2
fi
dir=$(realpath -m "$1")
cd "$(dirname "$0")/.."
reference=$(realpath -m "${2:-build/tools/sim/zintar-sim}")

if ! command -v emcmake >/dev/null; then
  echo "emcmake not found: scripts/setup-deps.sh installs emscripten" >&2
  exit 1
fi
if [ ! -x "$reference" ]; then
  echo "no Linux zintar-sim at $reference: build it first (cmake --build build --target zintar-sim)" >&2
  exit 1
fi

# Emscripten's own set-up and cache, shared with the game's page build
# (scripts/lib/emscripten.sh), so that no user writes under /usr.
. scripts/lib/emscripten.sh
emsdk_open

jobs=$(nproc 2>/dev/null || echo 2)
# Release, as the page is built: optimised code is what players run, and it
# builds and tests in less time than RelWithDebInfo here.
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZINTAR_WITH_QT=OFF -DZINTAR_WERROR=ON \
  -DZINTAR_REFERENCE_SIM="$reference"
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
