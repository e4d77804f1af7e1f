#!/usr/bin/env bash
# The normal build's whole test suite, run again and again while every core
# is kept busy by another process: shows that no test leans on an idle
# machine. Builds the normal build (as scripts/test.sh does), then runs
# CTest RUNS times in a row (default 10), each time beside one busy loop
# per core, and prints for each run its wall time and CTest's summary. Ends
# with exit status 1 when any run had a failing test.
#
#   bash scripts/busy-suite.sh [RUNS]
#   ZINTAR_BUSY_BUILD=/tmp/b bash scripts/busy-suite.sh 3   # another build folder
set -Eeuo pipefail
cd "$(dirname "$0")/.."

runs=${1:-10}
build=${ZINTAR_BUSY_BUILD:-build}
. scripts/lib/common.sh
setup_deps_once game packaging tests bench
export ZINTAR_REQUIRE_AUDIO=1
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset normal -B "$build"
cmake --build "$build"

logs=$(mktemp -d /tmp/zintar-busy.XXXXXX)
hogs=()
stop_hogs() {
  if [ ${#hogs[@]} -gt 0 ]; then kill "${hogs[@]}" 2>/dev/null || true; fi
  hogs=()
}
trap stop_hogs EXIT
for _ in $(seq "$jobs"); do
  (while :; do :; done) &
  hogs+=($!)
done
echo "busy loops on $jobs cores: ${hogs[*]}; logs in $logs"

failed=0
for run in $(seq "$runs"); do
  start=$(date +%s)
  if ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 >"$logs/run-$run.log" 2>&1; then
    result=green
  else
    result=FAILED
    failed=1
  fi
  summary=$(grep -E "tests passed|tests failed out of" "$logs/run-$run.log" | tail -n 1)
  echo "run $run: $result in $(($(date +%s) - start)) s ($summary)"
  if [ "$result" = FAILED ]; then sed -n '/The following tests FAILED/,$p' "$logs/run-$run.log"; fi
done
stop_hogs
exit "$failed"
