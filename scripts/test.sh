#!/usr/bin/env bash
# Installs what the build and the tests need, builds the game twice (a
# normal build and one with AddressSanitizer and UndefinedBehaviorSanitizer,
# both with warnings as errors) and runs the whole test suite in each.
# Between them, the game's core (all but the Qt adapter and what needs it)
# is cross-built for Windows with mingw-w64 and its tests run under wine,
# and the readers of the game's outside inputs are fuzzed for a short while
# (scripts/fuzz.sh).
# Ends with CTest's summary of the sanitizer run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINTAR_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

echo "== normal build"
build_and_test build
echo "== fuzzing: the settings file, the sound files and zintar-sim's scripts"
bash scripts/fuzz.sh "${ZINTAR_FUZZ_SECONDS:-30}"
echo "== Windows build of the core (mingw-w64), tested under wine"
# Its zintar-sim.exe must print the same documents as the Linux build's.
build_and_test build-windows -DZINTAR_WITH_QT=OFF -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DZINTAR_REFERENCE_SIM="$PWD/build/tools/sim/zintar-sim"
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
# Qt keeps some allocations until exit by design; leaks are not what this run looks for.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build_and_test build-asan -DZINTAR_SANITIZE=ON
