#!/usr/bin/env bash
# Plays the game's page as a player would, in each browser engine:
#
#   bash scripts/test-web.sh PAGE_DIR [SHOTS_DIR]
#
# PAGE_DIR is the folder scripts/build-web.sh leaves (BUILD_DIR/page). The
# tests (tests/web, node's own test runner) serve it from a static server
# of their own on 127.0.0.1 and play it in Debian's Chromium (headless,
# through playwright-core), Firefox ESR (headless, through puppeteer-core
# over WebDriver BiDi) and WebKitGTK's MiniBrowser (through WebKitWebDriver
# and selenium-webdriver); Firefox and WebKit each on an X display and a
# sound server of their own (tests/web/lib/engines.mjs). With SHOTS_DIR they
# save their screenshots there as web-*.png (Chromium) and
# web-ENGINE-*.png. Installs what it needs first: the browsers, node and npm
# (scripts/setup-deps.sh browser), and the drivers from tests/web's lock file.
#
# ZINTAR_WEB_ENGINES picks engines (default: "chromium firefox webkit").
# ZINTAR_WEB_PARALLEL=1 runs the engines side by side, 0 one after another;
# by default side by side on a machine of at least 6 cores.
# Ends with node's test summary for each engine and the time each took;
# exits non-zero when a test failed in any engine.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  sed -n '2,/^set/p' "$0" | sed '$d' >&2
  exit 2
fi
page=$(cd "$1" && pwd)
for f in index.html qtloader.js zintar.js zintar.wasm zintar.data; do
  [ -f "$page/$f" ] || { echo "test-web.sh: $page has no $f: not a page folder of scripts/build-web.sh" >&2; exit 2; }
done
shots=
if [ $# -eq 2 ]; then mkdir -p "$2" && shots=$(cd "$2" && pwd); fi

case " ${ZINTAR_SETUP_DONE:-} " in *" 1 "* | *" browser "*) ;; *) bash scripts/setup-deps.sh browser ;; esac
cd tests/web
# A lock file that still matches what is installed is not installed again.
if ! [ -d node_modules/playwright-core ] || ! cmp -s package-lock.json node_modules/.package-lock.json.installed; then
  npm ci --no-audit --no-fund --silent
  cp package-lock.json node_modules/.package-lock.json.installed
fi

read -r -a engines <<< "${ZINTAR_WEB_ENGINES:-chromium firefox webkit}"
parallel=${ZINTAR_WEB_PARALLEL:-}
if [ -z "$parallel" ]; then
  if [ "$(nproc)" -ge 6 ]; then parallel=1; else parallel=0; fi
fi

# One test file at a time in each engine: each file drives its own
# browser, and the clicks on targets found on screenshots land only when
# the machine keeps up.
concurrency=()
node --help | grep -q -- '--test-concurrency' && concurrency=(--test-concurrency=1)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# The touch tests play a phone's and a tablet's screen as Chromium plays
# them, and the offline tests ask Chromium itself for the context offline
# and the manifest: those run in Chromium alone.
chromium_only=(touch.test.mjs offline.test.mjs)
run_engine() {
  local engine=$1 start rc=0 files=()
  for f in ./*.test.mjs; do
    [ "$engine" = chromium ] || [[ " ${chromium_only[*]} " != *" ${f#./} "* ]] && files+=("$f")
  done
  start=$(date +%s)
  ZINTAR_WEB_ENGINE=$engine ZINTAR_PAGE_DIR=$page ZINTAR_WEB_SHOTS=$shots \
    node --test "${concurrency[@]}" "${files[@]}" > "$logs/$engine.log" 2>&1 || rc=$?
  echo "$rc $(( $(date +%s) - start ))" > "$logs/$engine.result"
}

pids=()
for engine in "${engines[@]}"; do
  case $engine in chromium|firefox|webkit) ;; *) echo "test-web.sh: no engine $engine" >&2; exit 2 ;; esac
  if [ "$parallel" = 1 ]; then
    run_engine "$engine" &
    pids+=($!)
  else
    run_engine "$engine"
    echo "== $engine: $(cut -d' ' -f2 "$logs/$engine.result") s"
  fi
done
[ ${#pids[@]} -eq 0 ] || wait "${pids[@]}"

failed=()
for engine in "${engines[@]}"; do
  read -r rc seconds < "$logs/$engine.result"
  echo "==================== $engine ($seconds s, exit $rc)"
  cat "$logs/$engine.log"
  [ "$rc" = 0 ] || failed+=("$engine")
done
echo "==================== browser tests: $(for e in "${engines[@]}"; do printf '%s %ss  ' "$e" "$(cut -d' ' -f2 "$logs/$e.result")"; done)"
if [ ${#failed[@]} -gt 0 ]; then
  echo "test-web.sh: tests failed in ${failed[*]}" >&2
  exit 1
fi
