#!/usr/bin/env bash
# What a player's and a contributor's first commands install on a fresh
# Debian 12, measured in a clean bookworm chroot made with debootstrap:
#
#   1. `bash scripts/run.sh` from a fresh clone of this checkout's HEAD: the
#      packages it installs, their installed size, and the time from the
#      command to the credits window ("Licensing") on the screen;
#   2. then `bash scripts/package.sh`, the Debian package, beside the game's
#      packages only (it adds the packaging group);
#   3. then, in the same chroot, the test suite's set-up
#      (`bash scripts/setup-deps.sh`, every group): what it installs beyond
#      the game's, and the whole from the fresh base.
#
# Usage (as root; needs network access to the Debian mirror):
#
#   bash scripts/measure-fresh-install.sh [WORKDIR]
#
#   WORKDIR                 default /tmp/zintar-fresh: base/ keeps the bookworm
#                           base debootstrap made (reused by later runs), root/
#                           is the chroot of this run (made anew from base/),
#                           run.log, package.log and setup.log the commands' output,
#                           credits.png the screen when the credits window showed
#   ZINTAR_MEASURE_TESTS=simulate
#                           the test set-up's figure from
#                           `apt-get install --simulate --no-install-recommends`
#                           instead of a real install (faster: nothing is fetched)
#   ZINTAR_DEBOOTSTRAP_VARIANT
#                           debootstrap's variant, default minbase (the
#                           smallest bookworm: apt, dpkg, bash, coreutils)
#
# The chroot gets the host's own apt configuration (its Debian sources,
# keyrings and acquire settings). The game shows its windows on an Xvfb
# display of the host, whose socket the chroot shares. Sizes are the sums
# of dpkg's Installed-Size before and after (MB = 1,000,000 bytes, as apt
# counts them); packages are counted by dpkg-query.
set -Eeuo pipefail
cd "$(dirname "$0")/.."
REPO=$PWD
W=${1:-/tmp/zintar-fresh}
VARIANT=${ZINTAR_DEBOOTSTRAP_VARIANT:-minbase}
# The Debian mirror the host's own sources name first.
MIRROR=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2> /dev/null |
  awk '$1 == "URIs:" { print $2; exit } $1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }')
[ -n "$MIRROR" ] || { echo "no Debian mirror in the host's apt sources" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || { echo "run as root: debootstrap and chroot need it" >&2; exit 1; }
need=()
for tool in debootstrap:debootstrap Xvfb:xvfb xdotool:xdotool import:imagemagick git:git; do
  command -v "${tool%%:*}" > /dev/null 2>&1 || need+=("${tool#*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

mkdir -p "$W"
if [ ! -f "$W/base/.zintar-complete" ]; then
  rm -rf "$W/base"
  debootstrap --variant="$VARIANT" bookworm "$W/base" "$MIRROR"
  touch "$W/base/.zintar-complete"
fi

R=$W/root
mounted=()
XVFB=
cleanup() {
  set +e
  [ -n "$XVFB" ] && kill "$XVFB" 2> /dev/null
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}"; done
}
trap cleanup EXIT
rm -rf "$R"
cp -a "$W/base" "$R"
cp /etc/resolv.conf "$R/etc/resolv.conf"
# The host's own apt configuration in place of debootstrap's: its sources,
# keyrings and acquire settings.
rm -f "$R/etc/apt/sources.list"
[ ! -f /etc/apt/sources.list ] || cp /etc/apt/sources.list "$R/etc/apt/"
find /etc/apt/sources.list.d -maxdepth 1 \( -name '*.list' -o -name '*.sources' \) -exec cp {} "$R/etc/apt/sources.list.d/" \;
cp -a /etc/apt/apt.conf.d/. "$R/etc/apt/apt.conf.d/"
[ ! -d /etc/apt/trusted.gpg.d ] || cp -a /etc/apt/trusted.gpg.d/. "$R/etc/apt/trusted.gpg.d/"
cp -a /usr/share/keyrings/. "$R/usr/share/keyrings/"
for m in proc sys dev dev/pts tmp/.X11-unix; do
  mkdir -p "$R/$m" "/$m"
  mount --bind "/$m" "$R/$m"
  mounted+=("$R/$m")
done
git clone --quiet "$REPO" "$R/root/zintar"

# Packages and installed kilobytes of the chroot.
count() { chroot "$R" dpkg-query -W -f='${db:Status-Abbrev} ${Installed-Size}\n' |
  awk '$1 == "ii" { n++; kb += $2 } END { printf "%d %d\n", n, kb }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.0f", kb * 1024 / 1e6 }'; }
in_chroot() { chroot "$R" env -i HOME=/root TERM=dumb LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"; }

read -r n0 kb0 < <(count)
echo "fresh bookworm ($VARIANT): $n0 packages, $(mb "$kb0") MB"

# A display of the host's for the game; the chroot sees its socket.
D=:$((90 + RANDOM % 100))
Xvfb "$D" -screen 0 1280x1024x24 -nolisten tcp > "$W/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${D#:}" ] && break; sleep 0.1; done

start=$(date +%s.%N)
setsid chroot "$R" env -i HOME=/root TERM=dumb LANG=C.UTF-8 DISPLAY="$D" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/zintar && exec bash scripts/run.sh' > "$W/run.log" 2>&1 &
RUN=$!
shown=
while kill -0 "$RUN" 2> /dev/null; do
  if DISPLAY=$D xdotool search --onlyvisible --name '^Licensing$' > /dev/null 2>&1; then
    shown=$(date +%s.%N)
    break
  fi
  sleep 0.5
done
if [ -z "$shown" ]; then
  echo "scripts/run.sh ended before the credits window showed; its output: $W/run.log" >&2
  tail -20 "$W/run.log" >&2
  exit 1
fi
sleep 1
DISPLAY=$D import -window root "$W/credits.png"
kill -- -"$RUN" 2> /dev/null || true
wait "$RUN" 2> /dev/null || true
read -r n1 kb1 < <(count)
echo "bash scripts/run.sh: $((n1 - n0)) packages, $(mb $((kb1 - kb0))) MB installed;" \
  "credits window after $(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.0f", b - a }') s" \
  "(screen: $W/credits.png)"

# The Debian package from its own script, beside the game's packages only.
in_chroot bash -c 'cd /root/zintar && bash scripts/package.sh' > "$W/package.log" 2>&1 ||
  { echo "scripts/package.sh failed; its output: $W/package.log" >&2; tail -20 "$W/package.log" >&2; exit 1; }
read -r np kbp < <(count)
echo "bash scripts/package.sh after it: $((np - n1)) packages, $(mb $((kbp - kb1))) MB more;" \
  "$(tail -1 "$W/package.log" | sed "s|^|$R|") built; no test package:" \
  "$(in_chroot dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' libgtest-dev libbenchmark-dev nlohmann-json3-dev 2>/dev/null | grep -c '^ii' || true) of libgtest-dev, libbenchmark-dev, nlohmann-json3-dev installed"
n1=$np kb1=$kbp

if [ "${ZINTAR_MEASURE_TESTS:-install}" = simulate ]; then
  # What a real install of every group would add to the chroot, from apt's plan.
  # shellcheck disable=SC2046  # one word a package
  in_chroot apt-get install --simulate --no-install-recommends \
    $(in_chroot bash /root/zintar/scripts/setup-deps.sh --list) > "$W/setup.log"
  new=$(awk '$1 == "Inst" { print $2 }' "$W/setup.log")
  n2=$((n1 + $(printf '%s\n' "$new" | grep -c .)))
  # shellcheck disable=SC2086
  kb2=$((kb1 + $(in_chroot apt-cache show --no-all-versions $new | awk '/^Installed-Size:/ { kb += $2 } END { print kb + 0 }')))
  how="apt-get install --simulate"
else
  s2=$(date +%s.%N)
  in_chroot bash -c 'cd /root/zintar && bash scripts/setup-deps.sh' > "$W/setup.log" 2>&1
  e2=$(date +%s.%N)
  read -r n2 kb2 < <(count)
  how="installed in $(awk -v a="$s2" -v b="$e2" 'BEGIN { printf "%.0f", b - a }') s"
fi
echo "bash scripts/setup-deps.sh (every group, as scripts/test.sh): $((n2 - n1)) packages," \
  "$(mb $((kb2 - kb1))) MB beyond those; $((n2 - n0)) packages, $(mb $((kb2 - kb0))) MB" \
  "from the fresh base ($how)"
