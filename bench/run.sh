#!/usr/bin/env bash
# The timing bench, start to end: installs what it needs (the project's
# packages, Debian's chromium and the peer's npm packages), builds the bench,
# starts a private X display and a private PulseAudio server with a null
# sink, and runs side by side, first on an idle machine and then with one
# core kept busy by a second process:
#   - the real game (no clicks; and, idle only, with a scripted player),
#     each beside the clock_nanosleep floor of the same moment;
#   - the web peer in headless Chromium, beside its own floor;
#   - the Windows game under wine, idle (no clicks, and with the scripted
#     player), each beside the floor of a Windows program under wine: the
#     Windows build of the bench, built with the Windows game
#     (scripts/build-windows-game.sh, Qt for Windows included when its
#     cache is cold), in a folder made as the player's is;
#   - what the player feels: real clicks through the X server to the game's
#     handler and ticks to their frames at the X server, beside a bare X
#     program, on the bench's display and on XWayland (a headless weston);
#   - the long run: ten whole games back to back in one game process, each
#     next one started with "Старт", with the memory after each game and the
#     time from game over to the statistics window;
#   - the game in a browser: its page (scripts/build-web.sh, Qt for
#     WebAssembly included when its cache is cold) in headless Chromium,
#     set against the web peer of the same run (bench/peer/game_page.mjs);
#     what a game under way costs the page's main thread and whether each
#     tick reaches the first frame drawn after it fell due
#     (bench/peer/web_cost.mjs, phase web-cost); and its load over a link
#     throttled to 10 Mbit/s with 40 ms round trips, first and repeat
#     visits (bench/peer/web_load.mjs, phase web-load).
# Then it writes bench/results.md from what was measured. About 61 minutes
# with a warm Qt cache (the long run alone, 29).
#
#   bash bench/run.sh                  # everything, then bench/results.md
#   ZINTAR_BENCH_PHASES="game-clicks" bash bench/run.sh   # some phases only
#   ZINTAR_BENCH_RESULTS=/tmp/r.md bash bench/run.sh     # write elsewhere
#   ZINTAR_BENCH_NOTE="idle machine, …" bash bench/run.sh  # the conditions, said in the table
#   ZINTAR_BENCH_PHASES="peer-idle web-game" ZINTAR_BENCH_EARLIER=/tmp/zintar-bench.XXXX bash bench/run.sh
#       # some phases again; the others from an earlier run's folder, the
#       # table saying which figures came from which run
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

. scripts/lib/common.sh
setup_deps_once
bash bench/setup.sh

BUILD=${ZINTAR_BENCH_BUILD:-$ROOT/build-bench}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)" --target zintar_timing_bench zintar_sounds
BENCH=$BUILD/bench/timing/zintar_timing_bench
PHASES=${ZINTAR_BENCH_PHASES:-"game-idle game-clicks peer-idle web-game web-cost web-load game-busy peer-busy feel-x11 feel-xwayland wine-idle wine-clicks long-run"}
RESULTS=${ZINTAR_BENCH_RESULTS:-$ROOT/bench/results.md}

OUT=$(mktemp -d /tmp/zintar-bench.XXXXXX)
# The code measured: the commit, "-dirty" when code differs from it (this
# table, which the run itself rewrites, does not count).
commit=$(git rev-parse --short HEAD 2>/dev/null || echo "?")
if [ -n "$(git status --porcelain --untracked-files=no -- . ':(exclude)bench/results.md' 2>/dev/null)" ]; then
  commit="$commit-dirty"
fi
echo "$commit" > "$OUT/commit"
if [ -n "${ZINTAR_BENCH_NOTE:-}" ]; then echo "$ZINTAR_BENCH_NOTE" > "$OUT/note"; fi
pids=()
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 143' INT TERM

# A private X display.
n=91
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp > "$OUT/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done

# A private audio server whose null sink the bench records.
export XDG_RUNTIME_DIR=$OUT/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER
pulseaudio --daemonize=no -n --exit-idle-time=-1 --load="module-null-sink sink_name=nullsink" \
  --load=module-native-protocol-unix > "$OUT/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 80); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native

# The length of one game in virtual time, for the peer's floor and run.
GAME_SECONDS=166

busy=""
start_busy() {
  bash -c 'while :; do :; done' &
  busy=$!
  pids+=("$busy")
}
stop_busy() { [ -n "$busy" ] && kill "$busy" 2>/dev/null; busy=""; }

run_game() {  # NAME [--clicks]
  echo "== $1 ($(date +%T))"
  (cd "$BUILD" && "$BENCH" game "$OUT/$1.json" --floor "$OUT/$1-floor.json" "${@:2}")
}
# The Windows game and the Windows bench in one folder, made as the player's
# is, and a wine prefix of their own; done once, before the first wine phase.
WINE_GAME=""
prepare_wine() {
  [ -n "$WINE_GAME" ] && return
  echo "== building the Windows game and bench ($(date +%T))"
  local wbuild=${ZINTAR_BENCH_WINDOWS_BUILD:-$ROOT/build-windows-game}
  bash scripts/build-windows-game.sh "$wbuild" > "$OUT/windows-build.log" 2>&1 ||
    { tail -n 40 "$OUT/windows-build.log"; exit 1; }
  local qt
  qt=$(bash scripts/build-qt-windows.sh)
  WINE_GAME=$OUT/wine-game
  cmake --install "$wbuild" --prefix "$WINE_GAME" > /dev/null
  cp "$wbuild/zintar_timing_bench.exe" "$qt/bin/Qt6Test.dll" "$WINE_GAME/"
  export WINEPREFIX=$OUT/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # Booted without a display: wine binds a prefix's desktop to the display
  # of its server's first window, which must be the bench's.
  env -u DISPLAY wine wineboot --init > /dev/null 2>&1
  wineserver -w
}
# A Linux path as the Windows bench reads it: wine's drive Z: is the root.
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }
run_wine() {  # NAME [--clicks]
  prepare_wine
  echo "== $1 ($(date +%T))"
  (cd "$WINE_GAME" && "$BENCH" wine-game "$OUT/$1.json" "$OUT/$1-windows.json" "${@:2}" -- \
    wine zintar_timing_bench.exe game "$(windows_path "$OUT/$1-windows.json")" \
    --floor "$(windows_path "$OUT/$1-floor.json")" --clock-from-stdin "${@:2}")
}
run_peer() {  # NAME
  echo "== $1 ($(date +%T))"
  "$BENCH" floor "$OUT/$1-floor.json" "$GAME_SECONDS" &
  local floor=$!
  node "$ROOT/bench/peer/peer.mjs" "$OUT/$1.json" "$GAME_SECONDS"
  wait "$floor"
}

# The game's page, built once (before the phase, so that the build does
# not run beside another phase), then measured in headless Chromium.
WEB_PAGE=""
prepare_web() {
  [ -n "$WEB_PAGE" ] && return
  echo "== building the game's page ($(date +%T))"
  bash scripts/build-web.sh "${ZINTAR_BENCH_WEB_BUILD:-$ROOT/build-web}" > "$OUT/web-build.out" 2> "$OUT/web-build.log" ||
    { tail -n 40 "$OUT/web-build.log"; exit 1; }
  WEB_PAGE=$(tail -n 1 "$OUT/web-build.out")
}
run_web() {
  prepare_web
  echo "== web-game ($(date +%T))"
  node "$ROOT/bench/peer/game_page.mjs" "$OUT/web-game.json" "$WEB_PAGE"
}
# What a game under way costs the page's main thread, and its ticks against
# the frames drawn (bench/peer/web_cost.mjs, about 2 minutes).
run_web_cost() {
  prepare_web
  echo "== web-cost ($(date +%T))"
  node "$ROOT/bench/peer/web_cost.mjs" "$OUT/web-cost.json" "$WEB_PAGE"
}
# The page's load over a throttled link, first and repeat visits
# (bench/peer/web_load.mjs, about a minute).
run_web_load() {
  prepare_web
  echo "== web-load ($(date +%T))"
  node "$ROOT/bench/peer/web_load.mjs" "$OUT/web-load.json" "$WEB_PAGE"
}

# What the player feels: real clicks and frames on the bench's X display,
# then on XWayland under a headless weston, with WAYLAND_DISPLAY set as a
# Wayland session sets it (the game then picks XWayland).
run_feel_xwayland() {
  echo "== feel-xwayland ($(date +%T))"
  local wl=zintar-bench-wayland
  weston --backend=headless-backend.so --width=1280 --height=1024 --xwayland --socket=$wl --no-config \
    --idle-time=0 --log="$OUT/weston.log" > "$OUT/weston.out" 2>&1 &
  local weston=$!
  pids+=("$weston")
  local xdisplay=""
  for _ in $(seq 100); do
    xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$OUT/weston.log" 2>/dev/null || true)
    [ -n "$xdisplay" ] && break
    sleep 0.1
  done
  [ -n "$xdisplay" ] || { echo "weston did not start XWayland" >&2; tail "$OUT/weston.log" >&2; exit 1; }
  (cd "$BUILD" && DISPLAY=$xdisplay WAYLAND_DISPLAY=$wl "$BENCH" feel "$OUT/feel-xwayland.json" --display XWayland)
  kill "$weston"
  wait "$weston" 2>/dev/null || true
}

for phase in $PHASES; do
  case $phase in
    game-idle) run_game game-idle ;;
    game-clicks) run_game game-clicks --clicks ;;
    peer-idle) run_peer peer-idle ;;
    game-busy) start_busy; run_game game-busy; stop_busy ;;
    peer-busy) start_busy; run_peer peer-busy; stop_busy ;;
    wine-idle) run_wine wine-idle ;;
    wine-clicks) run_wine wine-clicks --clicks ;;
    web-game) run_web ;;
    web-cost) run_web_cost ;;
    web-load) run_web_load ;;
    long-run) (cd "$BUILD" && "$BENCH" long-run "$OUT/long-run.json") ;;
    feel-x11) echo "== feel-x11 ($(date +%T))"; (cd "$BUILD" && "$BENCH" feel "$OUT/feel-x11.json" --display X11) ;;
    feel-xwayland) run_feel_xwayland ;;
    *) echo "unknown phase $phase" >&2; exit 2 ;;
  esac
done

# shellcheck disable=SC2086 # earlier runs' folders, split on spaces
python3 "$ROOT/bench/report.py" "$OUT" ${ZINTAR_BENCH_EARLIER:-} > "$RESULTS"
echo "== figures in $OUT, table in $RESULTS"
