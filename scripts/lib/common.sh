# What every script of scripts/ and bench/ does alike; sourced from the
# checkout's root, after `set -Eeuo pipefail`.

# A command substitution stops at its first failing command too, as the
# script itself does (bash lets it go on otherwise).
shopt -s inherit_errexit

# Installs the packages of scripts/setup-deps.sh once per command: a
# script that another one started (with the set-up already done) skips it.
setup_deps_once() {
  if [ "${ZINTAR_SETUP_DONE:-}" != 1 ]; then
    bash scripts/setup-deps.sh
    export ZINTAR_SETUP_DONE=1
  fi
}

# Says MESSAGE on standard error when a command fails and ends the script.
# `set -E` carries the trap into functions; a failure inside a command
# substitution is said once, by the script itself.
on_failure() {
  # shellcheck disable=SC2064  # the message is fixed now
  trap "[ \"\$BASH_SUBSHELL\" -gt 0 ] || echo $(printf '%q' "$1") >&2" ERR
}
