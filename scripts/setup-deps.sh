#!/usr/bin/env bash
# Installs the Debian 12 packages of the groups asked for; with no group,
# every group (what scripts/test.sh needs).
#
#   bash scripts/setup-deps.sh [GROUP...]        # install what is missing
#   bash scripts/setup-deps.sh --list [GROUP...] # print the groups' packages
#
# The groups, one a purpose:
#   game       build and play the game (scripts/run.sh)
#   packaging  pack the game as a Debian package (scripts/package.sh, with game)
#   tests      the test suite: test frameworks, displays, window managers,
#              sound servers, the release's checkers, the asset tools
#   windows    the Windows builds: mingw-w64, wine, NSIS
#   browser    the browser builds and their tests: emscripten, node, Chromium
#   bench      the benchmarks (bench/, built by the normal build too)
#
# Works as root and for a user with sudo. Safe to run again: apt skips what is there.
set -euo pipefail

GROUP_GAME=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libgl-dev libxcb1-dev
  libsndfile1-dev libpulse-dev libboost1.81-dev
  fonts-dejavu-core fonts-liberation
)
GROUP_PACKAGING=(
  dpkg-dev file
)
GROUP_TESTS=(
  git python3
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest nlohmann-json3-dev
  libqt6svg6
  xvfb xauth xdotool xclip x11-utils x11-xkb-utils xkb-data x11-xserver-utils imagemagick
  pulseaudio pulseaudio-utils
  pipewire pipewire-pulse wireplumber dbus-daemon
  openbox wmctrl
  weston xwayland mutter
  fakeroot lintian desktop-file-utils appstream
  espeak-ng sox libsox-fmt-base
)
GROUP_WINDOWS=(
  g++-mingw-w64-x86-64-posix wine wine64 nsis
)
GROUP_BROWSER=(
  emscripten nodejs
  chromium
  # the browser tests (tests/web) play the page in Firefox ESR and in
  # WebKitGTK's MiniBrowser too (webkit2gtk-driver brings it with its
  # WebDriver), each on an Xvfb display of its own with a PulseAudio null
  # sink, the X clipboard read through xclip
  firefox-esr webkit2gtk-driver
  xvfb xauth xclip pulseaudio pulseaudio-utils
)
GROUP_BENCH=(
  libbenchmark-dev libxtst-dev libxdamage-dev
  chromium nodejs
)
ALL_GROUPS=(game packaging tests windows browser bench)

list=0
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=("${ALL_GROUPS[@]}")

packages=()
want_npm=0
for g in "${groups[@]}"; do
  case $g in
    game) packages+=("${GROUP_GAME[@]}") ;;
    packaging) packages+=("${GROUP_PACKAGING[@]}") ;;
    tests) packages+=("${GROUP_TESTS[@]}") ;;
    windows) packages+=("${GROUP_WINDOWS[@]}") ;;
    browser) packages+=("${GROUP_BROWSER[@]}"); want_npm=1 ;;
    bench) packages+=("${GROUP_BENCH[@]}"); want_npm=1 ;;
    *) echo "setup-deps.sh: no group '$g' (groups: ${ALL_GROUPS[*]})" >&2; exit 2 ;;
  esac
done
# npm installs what drives the browser tests (tests/web) and the bench's
# web peer. A node from another source may bundle its own npm, which
# Debian's npm package would conflict with: it is installed only when the
# command is missing.
npm=()
if [ $want_npm = 1 ] && ! command -v npm > /dev/null 2>&1; then npm=(npm); fi

if [ $list = 1 ]; then
  printf '%s\n' "${packages[@]}" "${npm[@]}" | awk '!seen[$0]++'
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
missing+=("${npm[@]}")

if [ ${#missing[@]} -gt 0 ]; then
  # A package two groups share is asked for once.
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
