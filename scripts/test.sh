#!/usr/bin/env bash
# Installs what the build and the tests need, builds the game twice (a
# normal build and one with AddressSanitizer and UndefinedBehaviorSanitizer,
# both with warnings as errors) and runs the whole test suite in each.
# Between them, the readers of the game's outside inputs are fuzzed for a
# short while (scripts/fuzz.sh) and the game's core (all but the Qt adapter
# and what needs it) is cross-built for Windows with mingw-w64 and its tests
# run under wine. Last, the Windows game itself is built against Qt and
# libsndfile for Windows and played under wine, installed as a folder and
# from its installer. Qt and libsndfile for Windows come from caches
# outside the checkout; a cold cache is filled in the background, at the
# lowest priority, while all the rest runs (about 3,800 CPU-seconds).
# Ends with CTest's summary of the Windows game's tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
# The set-up installed the audio server: a sound test that cannot start it fails here, never skips.
export ZINTAR_REQUIRE_AUDIO=1

jobs=$(nproc 2>/dev/null || echo 2)

mkdir -p build-logs
windows_libs_log=$PWD/build-logs/windows-libraries.log
(bash scripts/build-qt-windows.sh && bash scripts/build-sndfile-windows.sh) >"$windows_libs_log" 2>&1 &
windows_libs=$!

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINTAR_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

# Each stage's heading says when it began, counted from the start of this script.
stage() {
  printf '== %s (at %d min %02d s)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
}

stage "normal build"
build_and_test build
stage "fuzzing: the settings file, the sound files and zintar-sim's scripts"
bash scripts/fuzz.sh "${ZINTAR_FUZZ_SECONDS:-30}"
stage "Windows build of the core (mingw-w64), tested under wine"
# Its zintar-sim.exe must print the same documents as the Linux build's.
build_and_test build-windows -DZINTAR_WITH_QT=OFF -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DZINTAR_REFERENCE_SIM="$PWD/build/tools/sim/zintar-sim"
# The sanitizer run comes before the wait for Qt for Windows: a cold Qt
# build then fills the time its tests spend waiting on windows and sounds.
stage "AddressSanitizer + UndefinedBehaviorSanitizer build"
# Qt keeps some allocations until exit by design; leaks are not what this run looks for.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build_and_test build-asan -DZINTAR_SANITIZE=ON
stage "waiting for Qt and libsndfile for Windows (built now if their caches are cold)"
if ! wait "$windows_libs"; then
  tail -n 60 "$windows_libs_log"
  echo "Qt or libsndfile for Windows did not build; the whole log: $windows_libs_log" >&2
  exit 1
fi
grep -h "^time:" "$windows_libs_log" || true
stage "the Windows game (mingw-w64, Qt for Windows), installed and played under wine"
bash scripts/build-windows-game.sh build-windows-game
ctest --test-dir build-windows-game --output-on-failure -j "$jobs" --timeout 900
stage "all stages passed"
