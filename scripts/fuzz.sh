#!/usr/bin/env bash
# Fuzzes what the game reads from outside: the settings file, the sound
# files and zintar-sim's scripts. Builds the fuzz targets with Clang
# (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz (the workflow preset fuzzing), runs each once over its seed corpus and its regressions
# (tests/fuzz/corpus/NAME, tests/fuzz/regressions/NAME), then fuzzes each
# for SECONDS (default 60) from a copy of them in a temporary folder: the
# checkout is never written. Fails when a target finds an input that
# crashes it or breaks a property it checks, and names the input kept.
#
#   bash scripts/fuzz.sh [SECONDS]
set -Eeuo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case $seconds in '' | *[!0-9]* | 0)
  echo "usage: scripts/fuzz.sh [SECONDS]  (a whole number of seconds a target, above 0)" >&2
  exit 2
  ;;
esac
build=build-fuzz
targets=(settings_file sound_file sim_script)

# The fuzz targets' build, and each run once over its inputs (CMakePresets.json).
cmake --workflow --preset fuzzing

work=$(mktemp -d "${TMPDIR:-/tmp}/zintar-fuzz.XXXXXX")
failed=()
for t in "${targets[@]}"; do
  dir=$work/$t
  mkdir -p "$dir/corpus" "$dir/found"
  cp tests/fuzz/corpus/"$t"/* "$dir/corpus/"
  if [ -d tests/fuzz/regressions/"$t" ]; then cp tests/fuzz/regressions/"$t"/* "$dir/corpus/"; fi
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$dir/found/")
  if [ -f tests/fuzz/"$t".dict ]; then options+=(-dict=tests/fuzz/"$t".dict); fi
  echo "== fuzzing $t for $seconds s"
  status=0
  TMPDIR=$dir "$build/tests/fuzz/${t}_fuzzer" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  grep -E '^#[0-9]+[[:space:]]+(DONE|INITED)' "$dir/log" | tail -n 1 || true
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$dir/log" || true
  found=$(find "$dir/found" -type f)
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    tail -n 60 "$dir/log"
    echo "$t: FAILED (exit $status); the input that made it fail: ${found:-none kept}" >&2
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found inputs that fail: ${failed[*]}; logs and inputs kept in $work" >&2
  exit 1
fi
rm -rf "$work"
echo "fuzzing: no target failed"
