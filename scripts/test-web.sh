#!/usr/bin/env bash
# Plays the game's page in Debian's headless Chromium, as a player would:
#
#   bash scripts/test-web.sh PAGE_DIR [SHOTS_DIR]
#
# PAGE_DIR is the folder scripts/build-web.sh leaves (BUILD_DIR/page). The
# tests (tests/web, node's own test runner driving Chromium through
# playwright-core) serve it from a static server of their own on
# 127.0.0.1; with SHOTS_DIR they save their screenshots there as
# web-*.png. Installs what it needs first: chromium, node and npm
# (scripts/setup-deps.sh browser), and playwright-core from tests/web's lock file.
# Ends with node's test summary; exits non-zero when a test failed.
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

# One test file at a time: each drives its own Chromium, and the clicks on
# targets found on screenshots land only when the machine keeps up.
concurrency=()
node --help | grep -q -- '--test-concurrency' && concurrency=(--test-concurrency=1)
ZINTAR_PAGE_DIR=$page ZINTAR_WEB_SHOTS=$shots exec node --test "${concurrency[@]}" ./*.test.mjs
