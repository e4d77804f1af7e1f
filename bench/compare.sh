#!/usr/bin/env bash
# The timing bench's three games on an earlier commit and on this working
# tree, one phase at a time and alternately, so that both meet the machine
# in the same state. The earlier commit is built with this tree's bench
# driver (bench/timing, with bench/CMakeLists.txt and bench/run.sh), so both
# are measured alike. Then:
#   - bench/statistics-before.json keeps the earlier code's statistics-window
#     figures (game over to first paint, memory then);
#   - bench/results.md is written from this tree's runs, with those figures
#     beside its own.
# About 20 minutes.
#
#   bash bench/compare.sh COMMIT "what COMMIT is" ["conditions to note"]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
[ $# -ge 2 ] || { echo "usage: bash bench/compare.sh COMMIT DESCRIPTION [CONDITIONS]" >&2; exit 2; }
BEFORE=$(git rev-parse --short "$1")
WORK=$(mktemp -d /tmp/zintar-compare.XXXXXX)
git worktree add --detach "$WORK/before" "$BEFORE" > /dev/null
trap 'git -C "$ROOT" worktree remove --force "$WORK/before" > /dev/null 2>&1 || true' EXIT
rm -rf "$WORK/before/bench/timing"
cp -r "$ROOT/bench/timing" "$WORK/before/bench/timing"
# The driver's build and the script that runs it come with it.
cp "$ROOT/bench/CMakeLists.txt" "$ROOT/bench/run.sh" "$WORK/before/bench/"

for phase in game-idle game-clicks game-busy; do
  for side in before after; do
    if [ "$side" = before ]; then tree=$WORK/before; else tree=$ROOT; fi
    (cd "$tree" && ZINTAR_BENCH_BUILD="$tree/build-bench" ZINTAR_BENCH_PHASES="$phase" \
      ZINTAR_BENCH_RESULTS="$WORK/$side-$phase.md" bash bench/run.sh) | tee "$WORK/$side-$phase.log"
    mkdir -p "$WORK/$side"
    run=$(grep -o '/tmp/zintar-bench\.[A-Za-z0-9]*' "$WORK/$side-$phase.log" | tail -1)
    cp "$run/$phase.json" "$run/$phase-floor.json" "$run/commit" "$WORK/$side/"
  done
done

python3 bench/report.py --statistics-baseline "$WORK/before" "commit $BEFORE ($2), run interleaved with this one" \
  > bench/statistics-before.json
ZINTAR_BENCH_NOTE="each game phase was a run of its own, interleaved with the same phase on commit $BEFORE; the web peer was not run.${3:+ $3}" \
  python3 bench/report.py "$WORK/after" > bench/results.md
echo "== runs in $WORK; bench/statistics-before.json and bench/results.md written"
