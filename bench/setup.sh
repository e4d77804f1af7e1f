#!/usr/bin/env bash
# What the timing bench needs beyond the project's own packages: Debian's
# chromium for the web peer, and playwright-core (bench/peer, from its
# lock file) to drive it.
set -euo pipefail
cd "$(dirname "$0")"
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
need=()
for p in chromium nodejs npm; do
  command -v "$p" > /dev/null 2>&1 || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  # nodejs may come from another source that bundles npm: install only what is missing.
  pkgs=()
  for p in "${need[@]}"; do
    case $p in
      nodejs) command -v node > /dev/null 2>&1 || pkgs+=(nodejs) ;;
      *) pkgs+=("$p") ;;
    esac
  done
  if [ ${#pkgs[@]} -gt 0 ]; then
    "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
      --no-install-recommends "${pkgs[@]}"
  fi
fi
cd peer
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent
# The game's page is measured with the browser tests' own tools (tests/web).
cd ../../tests/web
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent
