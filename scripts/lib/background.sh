# Builds that run in the background while a script goes on (the libraries
# for other systems, built into their caches at the lowest priority), and
# the trap that stops them when the script ends before it waited for them.
#
#   background_start NAME LOG COMMAND...   starts COMMAND, its output in LOG
#   background_wait NAME                   waits for it; fails as it failed
#
# Each runs in a process group of its own, so stopping it reaches every
# process it started: the shell, CMake, and ninja, which stops its compilers
# before it exits.

declare -A BACKGROUND_PID=() BACKGROUND_LOG=()

background_start() {
  local name=$1 log=$2
  shift 2
  setsid "$@" >"$log" 2>&1 </dev/null &
  BACKGROUND_PID[$name]=$!
  BACKGROUND_LOG[$name]=$log
  echo "$name: building in the background (process group $!), its log: $log"
}

background_wait() {
  local name=$1 pid=${BACKGROUND_PID[$1]}
  if wait "$pid"; then
    unset "BACKGROUND_PID[$name]"
    return 0
  fi
  unset "BACKGROUND_PID[$name]"
  tail -n 60 "${BACKGROUND_LOG[$name]}"
  echo "$name did not build; its whole log: ${BACKGROUND_LOG[$name]}" >&2
  return 1
}

# Stops every background build still running: each process group gets
# SIGTERM, then SIGKILL if any of it is left after 30 s.
background_stop_all() {
  local name pid
  for name in "${!BACKGROUND_PID[@]}"; do
    pid=${BACKGROUND_PID[$name]}
    if kill -TERM -- "-$pid" 2>/dev/null; then
      echo "$name: stopping its background build (process group $pid)" >&2
      for _ in $(seq 300); do
        pgrep -g "$pid" >/dev/null || break
        sleep 0.1
      done
      kill -KILL -- "-$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
    unset "BACKGROUND_PID[$name]"
  done
}

# The script's end, however it comes: a failed command, the end of the
# script, Ctrl+C or a TERM from outside.
trap background_stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
