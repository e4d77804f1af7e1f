#!/usr/bin/env bash
# Installs every Debian 12 package the game, its tools and its test suite need.
# Works as root and for a user with sudo. Safe to run again: apt skips what is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev
  libgl-dev libxtst-dev libxdamage-dev
  qt6-qpa-plugins libqt6svg6
  libsndfile1-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev googletest
  libboost1.81-dev
  g++-mingw-w64-x86-64-posix wine wine64 nsis
  emscripten nodejs
  xvfb xauth xdotool xclip x11-utils x11-xkb-utils xkb-data x11-xserver-utils imagemagick
  libpulse-dev pulseaudio pulseaudio-utils
  pipewire pipewire-pulse wireplumber dbus-daemon
  fonts-dejavu-core fonts-liberation
  espeak-ng sox libsox-fmt-base
  python3
  openbox wmctrl
  weston xwayland mutter
  dpkg-dev fakeroot file lintian desktop-file-utils appstream
  chromium
  # browser tests (tests/web): the engines besides Chromium, and what they
  # run on: Firefox ESR; WebKitGTK's WebDriver, which brings its MiniBrowser
  # (libwebkit2gtk-4.1-0); each on an Xvfb display (xvfb, above) with a
  # PulseAudio null sink (pulseaudio, pulseaudio-utils, above) and the X
  # clipboard read through xclip (above)
  firefox-esr webkit2gtk-driver
)

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm installs what drives the browser tests (tests/web). A node from
# another source may bundle its own npm, which Debian's npm package would
# conflict with: it is installed only when the command is missing.
command -v npm > /dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
