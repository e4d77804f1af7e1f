# What every script of scripts/ and bench/ does alike; sourced from the
# checkout's root, after `set -Eeuo pipefail`.

# A command substitution stops at its first failing command too, as the
# script itself does (bash lets it go on otherwise).
shopt -s inherit_errexit

# Installs the packages of scripts/setup-deps.sh's groups once per command:
#   setup_deps_once GROUP...    # those groups (game, packaging, tests, ...)
#   setup_deps_once             # every group
# A script that another one started skips the groups already set up: the
# exported ZINTAR_SETUP_DONE holds their names, or 1 once every group is.
setup_deps_once() {
  local g todo=()
  [ "${ZINTAR_SETUP_DONE:-}" != 1 ] || return 0
  if [ $# -eq 0 ]; then
    bash scripts/setup-deps.sh
    export ZINTAR_SETUP_DONE=1
    return
  fi
  for g in "$@"; do
    case " ${ZINTAR_SETUP_DONE:-} " in *" $g "*) ;; *) todo+=("$g") ;; esac
  done
  [ ${#todo[@]} -gt 0 ] || return 0
  bash scripts/setup-deps.sh "${todo[@]}"
  export ZINTAR_SETUP_DONE="${ZINTAR_SETUP_DONE:+$ZINTAR_SETUP_DONE }${todo[*]}"
}

# Says MESSAGE on standard error when a command fails and ends the script.
# `set -E` carries the trap into functions; a failure inside a command
# substitution is said once, by the script itself.
on_failure() {
  # shellcheck disable=SC2064  # the message is fixed now
  trap "[ \"\$BASH_SUBSHELL\" -gt 0 ] || echo $(printf '%q' "$1") >&2" ERR
}
