#!/usr/bin/env bash
# The whole test suite, as CI runs it. Installs what the build and the tests
# need, then runs its stages in this order. Four are workflow presets of
# CMakePresets.json (configure, build, test), which
# `cmake --workflow --preset NAME` runs alone exactly as here; the other
# three are scripts: the fuzzing one runs its workflow preset first, and
# the two WebAssembly builds are configured by their scripts with
# emscripten's own CMake wrappers:
#
#   normal         preset: the game, its tools, tests and benchmarks, warnings as errors
#   fuzzing        scripts/fuzz.sh: the workflow preset fuzzing (the fuzz targets, each run once
#                  over its seeds and regressions), then each fuzzed a while
#   windows-core   preset: the game's core cross-built for Windows, tested under wine
#   web-core       scripts/test-web-core.sh: the game's core for WebAssembly, tested under node
#   sanitizers     preset: the normal build with AddressSanitizer and UndefinedBehaviorSanitizer
#   web            scripts/build-web.sh, in the background, then scripts/test-web.sh: the game
#                  for a browser, played in Chromium, Firefox and WebKit
#   windows-game   preset: the Windows game, installed as a folder and from its installer, played
#                  under wine; the Qt adapter's own tests built for Windows, run under wine
#
# The libraries for other systems come from caches outside the checkout; a
# cold cache is filled in the background, at the lowest priority, while the
# Linux stages run (each library's build records the time it took:
# docs/building.md#libraries-for-other-systems-and-their-caches). A stage
# that fails ends the script and stops those builds. Ends with CTest's
# summary of the Windows game's tests.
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

# The libraries built in the background, each into its own cache: those
# for the browser at nice 10, needed first, then the page itself against
# them at nice 19 (warnings as errors); those for Windows at nice 19.
background_start web "$PWD/build-logs/web.log" \
  bash -c 'bash scripts/build-sndfile-wasm.sh && bash scripts/build-qt-wasm.sh &&
           nice -n 19 bash scripts/build-web.sh build-web'
background_start windows-libraries "$PWD/build-logs/windows-libraries.log" \
  bash -c 'bash scripts/build-sndfile-windows.sh && bash scripts/build-qt-windows.sh'

stage "normal build"
cmake --workflow --preset normal
stage "fuzzing: the settings file, the sound files and zintar-sim's scripts"
bash scripts/fuzz.sh "${ZINTAR_FUZZ_SECONDS:-30}"
stage "Windows build of the core (mingw-w64), tested under wine"
# Its zintar-sim.exe must print the same documents as the normal build's.
cmake --workflow --preset windows-core
stage "WebAssembly build of the core (emscripten), tested under node"
# Its zintar-sim.js must print the same documents as the normal build's.
bash scripts/test-web-core.sh build-web-core
# The sanitizer run comes before the wait for the libraries: a cold Qt
# build then fills the time its tests spend waiting on windows and sounds.
stage "AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake --workflow --preset sanitizers
stage "waiting for the game's page (and Qt and libsndfile for WebAssembly, built first if their caches are cold)"
background_wait web
grep -h "^time:" build-logs/web.log || true
stage "the game for a browser (emscripten, Qt for WebAssembly), played in Chromium, Firefox and WebKit"
# The page is played from a local static server as a player plays it (tests/web).
bash scripts/test-web.sh build-web/page
stage "waiting for Qt and libsndfile for Windows (built now if their caches are cold)"
background_wait windows-libraries
grep -h "^time:" build-logs/windows-libraries.log || true
stage "the Windows game (mingw-w64, Qt for Windows), installed and played under wine"
cmake --workflow --preset windows-game
stage "all stages passed"
