#!/usr/bin/env bash
# What the set-up's groups would install on a machine that holds only a
# given list of packages (a machine image's own, say), from apt's plan:
#
#   bash scripts/measure-install-plan.sh PACKAGE_LIST [GROUP...]
#
# PACKAGE_LIST is a file of package names, one a line (lines starting with
# "#" are skipped). The machine's dpkg status, cut down to those packages,
# stands in for that machine; `apt-get install --simulate
# --no-install-recommends` then plans the groups' packages (every group
# without GROUP) against it, and the script prints how many packages the
# plan installs and the sum of their Installed-Size (MB = 1,000,000 bytes, as
# apt counts them). Nothing is installed or fetched. Each package of the list
# must be installed on this machine, so that its status stanza is known; the
# script names those that are not. For a real install from a bare Debian
# 12, see scripts/measure-fresh-install.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  sed -n '2,/^set/p' "$0" | sed '$d' >&2
  exit 2
fi
list=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grep -v '^#' "$list" | awk 'NF { sub(/:.*/, "", $1); print $1 }' | sort -u > "$work/names"
# The stanzas of the listed packages, from this machine's status file.
awk -v names="$work/names" '
  BEGIN { while ((getline n < names) > 0) want[n] = 1 }
  /^Package: / { keep = ($2 in want); if (keep) seen[$2] = 1 }
  keep { print }
  END { for (n in want) if (!(n in seen)) print n > "/dev/stderr" }
' /var/lib/dpkg/status > "$work/status" 2> "$work/unknown"
if [ -s "$work/unknown" ]; then
  echo "not installed here, left out of the base: $(tr '\n' ' ' < "$work/unknown" | sed 's/ $//')" >&2
fi

mapfile -t packages < <(bash scripts/setup-deps.sh --list "$@")
apt-get -o Dir::State::status="$work/status" install --simulate --no-install-recommends \
  "${packages[@]}" > "$work/plan" 2> "$work/plan.err" ||
  { cat "$work/plan.err" >&2; exit 1; }
awk '$1 == "Inst" { print $2 }' "$work/plan" > "$work/new"
n=$(grep -c . "$work/new" || true)
kb=0
if [ "$n" -gt 0 ]; then
  # shellcheck disable=SC2046  # one word a package
  kb=$(apt-cache show --no-all-versions $(cat "$work/new") | awk '/^Installed-Size:/ { kb += $2 } END { print kb + 0 }')
fi
echo "groups ${*:-(every group)}: $n packages, $(awk -v kb="$kb" 'BEGIN { printf "%.0f", kb * 1024 / 1e6 }') MB installed" \
  "on a machine of the $(grep -c . "$work/names") packages of $list"
