#!/usr/bin/env bash
# The whole test suite, as CI runs it. Installs what the build and the tests
# need, then runs each build of CMakePresets.json as its workflow preset
# (configure, build, test): `cmake --workflow --preset NAME` runs any one
# of them alone, exactly as here.
#
#   normal         the game, its tools, tests and benchmarks, warnings as errors
#   fuzzing        the readers of the game's outside inputs, fuzzed a while (scripts/fuzz.sh)
#   windows-core   the game's core cross-built for Windows, tested under wine
#   sanitizers     the normal build with AddressSanitizer and UndefinedBehaviorSanitizer
#   windows-game   the Windows game, installed as a folder and from its installer, played under wine
#
# The libraries for other systems come from caches outside the checkout; a
# cold cache is filled in the background, at the lowest priority, while the
# Linux stages run (README, "Qt and libsndfile for Windows", gives the time
# a cold build takes). A stage that fails ends the script and stops those
# builds. Ends with CTest's summary of the Windows game's tests.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

. scripts/lib/common.sh
. scripts/lib/background.sh
setup_deps_once

mkdir -p build-logs

# Each stage's heading says when it began, counted from the start of this script.
stage() {
  printf '== %s (at %d min %02d s)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
}

# The libraries built in the background, each into its own cache.
background_start windows-libraries "$PWD/build-logs/windows-libraries.log" \
  bash -c 'bash scripts/build-sndfile-windows.sh && bash scripts/build-qt-windows.sh'

stage "normal build"
cmake --workflow --preset normal
stage "fuzzing: the settings file, the sound files and zintar-sim's scripts"
bash scripts/fuzz.sh "${ZINTAR_FUZZ_SECONDS:-30}"
stage "Windows build of the core (mingw-w64), tested under wine"
# Its zintar-sim.exe must print the same documents as the normal build's.
cmake --workflow --preset windows-core
# The sanitizer run comes before the wait for the libraries: a cold Qt
# build then fills the time its tests spend waiting on windows and sounds.
stage "AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake --workflow --preset sanitizers
stage "waiting for Qt and libsndfile for Windows (built now if their caches are cold)"
background_wait windows-libraries
grep -h "^time:" build-logs/windows-libraries.log || true
stage "the Windows game (mingw-w64, Qt for Windows), installed and played under wine"
cmake --workflow --preset windows-game
stage "all stages passed"
