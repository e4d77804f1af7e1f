#!/usr/bin/env bash
# What the timing bench needs beyond the game's own packages: the bench
# group of scripts/setup-deps.sh (Google Benchmark, the X extensions the
# bench's driver uses, Debian's chromium and node for the web peer), and
# playwright-core (bench/peer, from its lock file) to drive it.
set -Eeuo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/common.sh
setup_deps_once bench
cd bench/peer
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent
# The game's page is measured with the browser tests' own tools (tests/web).
cd ../../tests/web
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent
