#!/usr/bin/env python3
"""Turns the JSON documents of one timing-bench run (bench/run.sh) into the
Markdown of bench/results.md, printed to standard output.

    python3 bench/report.py FOLDER [EARLIER_FOLDER ...] > bench/results.md

A phase this run (FOLDER) left out is taken from the first earlier run's
folder that has it; the header then says which figures came from which run.

Tick spacing: for each timer, every two consecutive ticks at the same
interval give one spacing; its deviation is |spacing - interval|. Spacings
across a change of interval (a respawn starts a new period) are left out.
Median and 99th percentile are nearest-rank figures of those deviations.
"""

import bisect
import datetime
import json
import math
import os
import platform
import statistics
import subprocess
import sys

INTERVALS = [56, 51, 46, 42, 38, 35, 32, 29]


def load(folder, name):
    path = os.path.join(folder, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def deviations(ticks):
    """Per interval: (ticks, [|spacing - interval|])."""
    by_timer = {}
    for k, iv, t, *_ in ticks:
        by_timer.setdefault(k, []).append((iv, t))
    count = {iv: 0 for iv in INTERVALS}
    devs = {iv: [] for iv in INTERVALS}
    for seq in by_timer.values():
        seq.sort(key=lambda x: x[1])
        for i, (iv, t) in enumerate(seq):
            if iv in count:
                count[iv] += 1
            if i and seq[i - 1][0] == iv and iv in devs:
                devs[iv].append(abs(t - seq[i - 1][1] - iv))
    return count, devs


def rank(values, q):
    if not values:
        return float("nan")
    s = sorted(values)
    return s[max(0, math.ceil(q * len(s)) - 1)]


def figures(doc):
    if doc is None:
        return None
    count, devs = deviations(doc["ticks"])
    return {iv: (count[iv], rank(devs[iv], 0.5), rank(devs[iv], 0.99), max(devs[iv], default=float("nan")))
            for iv in INTERVALS}


def ms(v, digits=2):
    return "–" if v is None or (isinstance(v, float) and math.isnan(v)) else f"{v:.{digits}f}"


def mark(ok):
    return "yes" if ok else "**MISSED**"


def machine():
    cpu = "?"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    qt = "?"
    try:
        qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6core6"], capture_output=True,
                            text=True).stdout.strip() or "?"
    except OSError:
        pass
    return cpu, os.cpu_count(), platform.release(), qt


def wine_version():
    try:
        return subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip() or "wine"
    except OSError:
        return "wine"


def tick_table(out, title, game, floor, peer, peer_floor):
    g, f, p, pf = figures(game), figures(floor), figures(peer), figures(peer_floor)
    out.append(f"### {title}\n")
    if g is None:
        out.append("Not measured in this run.\n")
        return []
    out.append("Deviation of the tick spacing from the interval, in ms. Goals: median ≤ 0.1; 99th percentile "
               "≤ 1.3 × the floor's; maximum ≤ the floor's + 2. The game's floor ran beside the game, the peer's "
               "floor beside the peer.\n")
    out.append("| interval | game ticks | game median | game p99 | game max | floor median | floor p99 | floor max "
               "| median ≤ 0.1 | p99 ≤ 1.3 × floor | max ≤ floor + 2 | peer median | peer p99 | peer max "
               "| peer's floor p99 | peer p99 ÷ game p99 |")
    out.append("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    misses = []
    for iv in INTERVALS:
        n, med, p99, mx = g[iv]
        fm, fp, fx = (f[iv][1], f[iv][2], f[iv][3]) if f else (math.nan,) * 3
        pm, pp, px = (p[iv][1], p[iv][2], p[iv][3]) if p else (math.nan,) * 3
        pfp = pf[iv][2] if pf else math.nan
        ok_med = med <= 0.1
        ok_p99 = p99 <= 1.3 * fp
        ok_max = mx <= fx + 2
        for ok, what in ((ok_med, "median"), (ok_p99, "p99"), (ok_max, "max")):
            if not ok:
                misses.append(f"{title}: {what} at {iv} ms")
        ratio = pp / p99 if p99 > 0 else math.nan
        out.append(f"| {iv} | {n} | {ms(med)} | {ms(p99)} | {ms(mx)} | {ms(fm)} | {ms(fp)} | {ms(fx)} "
                   f"| {mark(ok_med)} | {mark(ok_p99)} | {mark(ok_max)} | {ms(pm)} | {ms(pp)} | {ms(px)} "
                   f"| {ms(pfp)} | {ms(ratio, 1)} |")
    out.append("")
    return misses


GAME_RUNS = (("game-idle", "idle, no clicks"), ("game-clicks", "idle, clicking"),
             ("game-busy", "one core busy, no clicks"))
# The Windows game under wine: its timers and sound output are the Windows
# code, the kernel under them is Linux.
WINE_RUNS = (("wine-idle", "under wine: idle, no clicks"), ("wine-clicks", "under wine: idle, clicking"))
BASELINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "statistics-before.json")


def statistics_figures(folder, code):
    """The statistics window's figures of a run, as kept in BASELINE."""
    runs = {}
    for name, _ in GAME_RUNS:
        d = load(folder, name)
        if d and d.get("statistics_first_paint_ms") is not None:
            runs[name] = {"first_paint_ms": round(d["statistics_first_paint_ms"], 1),
                          "rss_kb": d["statistics_rss_kb"]}
    return {"code": code, "runs": runs}


def statistics_table(out, docs):
    """Game over to the statistics window's first paint, and the memory then,
    beside the figures kept in BASELINE from an earlier build."""
    before = None
    if os.path.exists(BASELINE):
        with open(BASELINE, encoding="utf-8") as f:
            before = json.load(f)
    out.append("## Statistics window\n")
    out.append("From game over (the start picture shown again as target 8 retires) to the first paint of the "
               "statistics window, which the end-of-game report has filled; and the game's resident memory "
               "(VmRSS) at that paint.\n")
    if before:
        out.append(f"Before: {before['code']}.\n")
    out.append("| run | game over → first paint (ms) | before (ms) | RSS then (MiB) | before (MiB) |")
    out.append("|---|---|---|---|---|")
    for name, label in GAME_RUNS + WINE_RUNS:
        d = docs[name]
        if not d:
            continue
        b = (before or {}).get("runs", {}).get(name, {})
        b_rss = b.get("rss_kb")
        out.append(f"| {label} | {ms(d.get('statistics_first_paint_ms'), 1)} | {ms(b.get('first_paint_ms'), 1)} "
                   f"| {d['statistics_rss_kb'] / 1024:.1f} | {ms(b_rss / 1024 if b_rss else None, 1)} |")
    out.append("")


def long_run_table(out, doc, misses):
    """Whole games back to back in one process: memory after each, and how soon the statistics window came."""
    out.append("## Long run\n")
    if not doc:
        out.append("Not measured in this run.\n")
        return
    games = doc["games"]
    out.append(f"{len(games)} whole games in one game process (`zintar_timing_bench long-run`): the first started "
               "with a click on the start picture, each next one with the menu command \"Старт\" once the "
               "statistics window of the one before had been painted, looked at for a second and closed; a "
               "player clicked a visible target twice a second. RSS is the process's resident set; heap is what "
               "the C library's heap has handed out and not had back (`mallinfo2`); memo lines are the lines of "
               "the statistics window's two memos, which every game adds to and nothing clears.\n")
    out.append("| game | score | start → game over (s) | game over → statistics window painted (ms) "
               "| RSS at that paint (MiB) | RSS after closing it (MiB) | heap after closing (KiB) | memo lines |")
    out.append("|---|---|---|---|---|---|---|---|")
    for g in games:
        out.append(f"| {g['game']} | {g['score']} | {g['wall_ms'] / 1000:.1f} | {g['statistics_first_paint_ms']:.1f} "
                   f"| {g['rss_at_statistics_kb'] / 1024:.1f} | {g['rss_after_close_kb'] / 1024:.1f} "
                   f"| {g.get('heap_after_close_kb', '–')} | {g.get('memo_lines', '–')} |")
    out.append("")
    paint = [g["statistics_first_paint_ms"] for g in games]
    if len(games) >= 3 and "heap_after_close_kb" in games[0]:
        heap = [g["heap_after_close_kb"] for g in games]
        lines = [g["memo_lines"] for g in games]
        per_game = (heap[-1] - heap[1]) / (len(games) - 2)
        per_line = (heap[-1] - heap[1]) * 1024 / max(1, lines[-1] - lines[1])
        rss = [g["rss_after_close_kb"] for g in games]
        out.append(f"- From game 2 to game {len(games)} the heap grew by {per_game:.0f} KiB a game, "
                   f"{per_line:.0f} bytes for each line the memos gained ({(lines[-1] - lines[1]) // (len(games) - 2)} "
                   f"a game); the resident set went from {rss[1] / 1024:.1f} to {rss[-1] / 1024:.1f} MiB.")
    out.append(f"- Game over → statistics window painted: median {statistics.median(paint):.1f} ms, "
               f"max {max(paint):.1f} ms.\n")


def feel_table(out, docs, misses):
    """Real clicks to the game's handler, and ticks to their frames at the X server, beside a bare X program."""
    out.append("## What the player feels\n")
    runs = [d for d in docs if d]
    if not runs:
        out.append("Not measured in this run.\n")
        return
    seconds = runs[0]["seconds"]
    out.append(f"`zintar_timing_bench feel` (x_feel.h): for {seconds:.0f} s a bare X program (the floor), then for "
               f"{seconds:.0f} s the game under way, each on the same display. Clicks come through the X server "
               "(XTest, from another connection and thread) about three times a second, one in four on a target "
               "that is up, the others on the playing field. **Input**: from the X server's time stamp of the "
               "press to the moment it reaches the handler (the game's panel or form; the floor's event loop). "
               "The stamp is the server's clock in whole milliseconds (the same monotonic clock the bench reads): "
               "the press's true moment lies within that millisecond and not before the clicker sent it, so the "
               "input row counts from the later of the two and is never below the true delay; the row from the "
               "stamp alone carries up to 1 ms of its rounding. **Frame**: from a target's tick (the timer's "
               "event, before the game's handler) to the moment the X server's report (DAMAGE) that the target's "
               "frame is drawn reaches a watcher on another connection; the floor's frame runs from its drawing "
               "request to the same report. Under XWayland the display server is XWayland on weston's headless "
               "backend (the game picks XWayland there); what weston then composes is not timed. Goals: median "
               "under 1 ms, 99th percentile under 4 ms.\n")
    out.append("| display | what | samples | game median (ms) | game p99 | game max | floor median | floor p99 "
               "| floor max | median < 1 | p99 < 4 |")
    out.append("|---|---|---|---|---|---|---|---|---|---|---|")
    for d in runs:
        for what, key, goal in (("input", "input_ms", True), ("input, from the stamp alone", "input_stamp_ms", False),
                                ("frame", "frame_ms", True)):
            v, f = d.get(key, []), d["floor"].get(key, [])
            if not v:
                misses.append(f"{d['display']}: no {what} measured")
                continue
            med, p99 = rank(v, 0.5), rank(v, 0.99)
            ok_med, ok_p99 = med < 1, p99 < 4
            if goal:
                for ok, q in ((ok_med, "median"), (ok_p99, "p99")):
                    if not ok:
                        misses.append(f"{d['display']} {what} {q}")
            out.append(f"| {d['display']} | {what} | {len(v)} | {ms(med)} | {ms(p99)} | {ms(max(v))} "
                       f"| {ms(rank(f, 0.5))} | {ms(rank(f, 0.99))} | {ms(max(f, default=math.nan))} "
                       f"| {mark(ok_med) if goal else '–'} | {mark(ok_p99) if goal else '–'} |")
    out.append("")
    for d in runs:
        out.append(f"- {d['display']}: {d['clicks_sent']} clicks sent, {len(d['input_ms'])} reached the game; "
                   f"{len(d['frame_ms'])} painted ticks matched to a frame, {d['frames_unmatched']} not.")
    out.append("")


def run_of(folder, phases):
    """What bench/run.sh noted of one run as it began: the commit, and what its
    runner said of the conditions (ZINTAR_BENCH_NOTE); and when its last
    document was written."""
    def read(name):
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                return f.read().strip()
        except OSError:
            return None
    commit = read("commit")
    if not commit:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        commit = subprocess.run(["git", "-C", root, "describe", "--always", "--dirty"], capture_output=True,
                                text=True).stdout.strip() or "?"
    stamps = [os.path.getmtime(os.path.join(folder, n + ".json")) for n in phases]
    ended = datetime.datetime.fromtimestamp(max(stamps), datetime.timezone.utc) if stamps else None
    note = read("note")
    if note is None and folder == sys.argv[1]:
        note = os.environ.get("ZINTAR_BENCH_NOTE")
    return {"commit": commit, "phases": phases, "ended": ended, "note": note}


def run_lines(runs):
    """The header's lines on the code measured and the conditions, for one run
    or for several whose figures are put together."""
    if len(runs) == 1:
        r = runs[0]
        return [f"- Code: commit {r['commit']}"] + ([f"- Conditions: {r['note']}"] if r["note"] else [])
    lines = [f"- Code and conditions: the figures come from {len(runs)} runs of the bench, each phase from the "
             "newest run that has it:"]
    for r in runs:
        when = r["ended"].strftime("%Y-%m-%d %H:%M UTC") if r["ended"] else "?"
        lines.append(f"  - commit {r['commit']}, its last phase ended {when}: {', '.join(r['phases'])}."
                     + (f" Conditions: {r['note']}" if r["note"] else ""))
    return lines


def web_game_section(out, doc, peer, misses):
    """The game's page in headless Chromium (bench/peer/game_page.mjs), beside the web peer."""
    out.append("## The game in a browser\n")
    if not doc:
        out.append("Not measured in this run.\n")
        return
    out.append(f"The game's page (`bash scripts/build-web.sh`, emscripten and Qt for WebAssembly) served from a "
               f"local static server to Chromium {doc['browser']} (headless, playwright-core, "
               "SwiftShader for its GPU: tests/web/lib/chromium-args.mjs), measured by `bench/peer/game_page.mjs`.\n")

    out.append("### Tick spacing\n")
    g, p = figures(doc), figures(peer)
    out.append("One whole game started and left alone, every sound switch on: each tick of the eight targets' "
               "timers, noted by the game just before the tick's handler. In a browser the game's timers are "
               "the game's own timer source, woken by a browser timeout set to the earliest due time, and in an animation frame "
               "ahead of Qt's drawing when a tick falls due within it; the web peer (the same eight-timer schedule on "
               "setInterval, above) is their floor, measured in the same run. Deviation of the tick spacing from "
               "the interval, in ms. Goals: median and 99th percentile within the peer's.\n")
    if p is None:
        misses.append("browser tick spacing: no web peer in this run to set it against")
    out.append("| interval | game ticks | game median | game p99 | game max | peer median | peer p99 | peer max "
               "| median ≤ peer's | p99 ≤ peer's |")
    out.append("|---|---|---|---|---|---|---|---|---|---|")
    for iv in INTERVALS:
        n, med, p99, mx = g[iv]
        pm, pp, px = (p[iv][1], p[iv][2], p[iv][3]) if p else (math.nan,) * 3
        ok_med, ok_p99 = med <= pm, p99 <= pp
        for ok, what in ((ok_med, "median"), (ok_p99, "p99")):
            if not ok:
                misses.append(f"browser tick spacing: {what} at {iv} ms")
        out.append(f"| {iv} | {n} | {ms(med)} | {ms(p99)} | {ms(mx)} | {ms(pm)} | {ms(pp)} | {ms(px)} "
                   f"| {mark(ok_med)} | {mark(ok_p99)} |")
    out.append("")

    out.append("### Click, sound, load and download\n")
    hand, sound = doc["handler"], [1000 * v for v in doc["sound"]]
    lat = doc["latency"]
    out_lat = lat.get("output")
    first = [d["firstDraw"] - d["loadStarted"] for d in doc["load"]]
    shown = [d["canvasShown"] - d["loadStarted"] for d in doc["load"]]
    gz = doc["download"]["gzip"]
    rows = [
        ("mouse button released → the game starts the sound in the audio graph (the mouse event to its "
         "handler, and on to the sound scheduled)", hand,
         "median < 2 ms; p99 < 5 ms" + (f", before the output latency of {1000 * out_lat:.1f} ms" if out_lat else ""),
         rank(hand, 0.5) < 2 and rank(hand, 0.99) < 5),
        ("the sound started → its first sample at the tap (the tap's own buffering included)", sound, "–", None),
        ("page load → the game's canvas shown", shown, "–", None),
        ("page load → the game's first frame (the main window painted)", first, "every one < 2000 ms",
         max(first) < 2000),
    ]
    out.append(f"{len(hand)} clicks on the playing field's background with the miss sound's switch on (each a "
               "sound from silence), 1.5 s apart; the mouse button's release is the pointerup event's time stamp, "
               "the sound's start is the game's call that starts it in the page's audio graph (`window.zintar.onSound`, "
               "made inside the click's handler), and the first sample is where a script processor on the game's "
               "master gain finds the output leave silence, timed from each block's playback time on the audio "
               "context's clock: that tap buffers blocks of its own, so the row counts its delay too and is no "
               "figure of the game's. "
               f"{len(doc['load'])} page loads, each in a fresh browser context, from the navigation's start.\n")
    out.append("| what | samples | median (ms) | p99 | max | goal | met |")
    out.append("|---|---|---|---|---|---|---|")
    for what, v, goal, ok in rows:
        if ok is False:
            misses.append(f"browser: {what}")
        out.append(f"| {what} | {len(v)} | {ms(rank(v, 0.5))} | {ms(rank(v, 0.99))} | {ms(max(v))} | {goal} "
                   f"| {'–' if ok is None else mark(ok)} |")
    out.append("")
    out.append(f"- The audio context: {lat['rate']} Hz, base latency {1000 * lat['base']:.1f} ms, output latency "
               f"{'not stated' if out_lat is None else f'{1000 * out_lat:.1f} ms'} (what the browser adds "
               "between the graph and the loudspeaker).")
    ok_size = gz < 8_000_000
    if not ok_size:
        misses.append("browser: the page's download over 8 MB gzipped")
    files = ", ".join(f"{f['file']} {f['raw'] / 1e6:.2f} MB ({f['gzip'] / 1e6:.2f} MB)"
                      for f in sorted(doc["download"]["files"], key=lambda f: -f["raw"]))
    out.append(f"- Download (the page folder's files a browser fetches; raw, and gzipped at level 9): "
               f"{doc['download']['raw'] / 1e6:.2f} MB, {gz / 1e6:.2f} MB gzipped; goal under 8 MB gzipped: "
               f"{mark(ok_size)}. Each: {files}.\n")


def frame_exact(doc, by):
    """(ticks with a frame drawn after their due time, of those in the first
    such frame). A frame is after a due time by its time stamp (`by` 0, the
    animation frame's time) or by the start of its draw (`by` 2)."""
    frames = sorted(doc["frames"], key=lambda f: f[by])
    keys = [f[by] for f in frames]
    counted = exact = 0
    for _, _, ran, due in doc["ticks"]:
        i = bisect.bisect_left(keys, due)
        if i == len(keys):
            continue
        counted += 1
        _, began, draw, _ = frames[i]
        if ran < began or (doc.get("paintedAtOnce") and ran < draw):
            exact += 1
    return counted, exact


def web_cost_section(out, doc, peer, misses):
    """A game under way in the page: its main thread's time, and its ticks against the frames drawn."""
    out.append("### A game under way: the page's cost, and its ticks in the frames\n")
    if not doc:
        out.append("Not measured in this run.\n")
        return
    out.append(f"One game started and left alone for {doc['seconds']} s (`bench/peer/web_cost.mjs`, Chromium "
               f"{doc['browser']}). The page's main thread busy: Chromium's own count of the time its tasks took "
               "(Performance.getMetrics, TaskDuration) over 10 s, as a share of the wall time; beside it the "
               "thread's CPU time over the same 10 s (ThreadTime), which other work on the machine inflates "
               "less. Goal: busy ≤ 3 % (the desktop game's share of a core).\n")
    out.append("| into the game | main thread busy | its CPU time | ≤ 3 % |")
    out.append("|---|---|---|---|")
    for b in doc["busy"]:
        ok = b["share"] <= 0.03
        if not ok:
            misses.append(f"browser: main thread busy {100 * b['share']:.1f} % at {b['from']}-{b['to']} s of a game")
        out.append(f"| {b['from']}-{b['to']} s | {100 * b['share']:.1f} % | "
                   f"{ms(100 * b['cpu'], 1) + ' %' if 'cpu' in b else '–'} | {mark(ok)} |")
    out.append("")
    late = sorted(ran - due for _, _, ran, due in doc["ticks"])
    stamp_n, stamp_x = frame_exact(doc, 0)
    draw_n, draw_x = frame_exact(doc, 2)
    ok = stamp_n and stamp_x / stamp_n >= 0.995
    if not ok:
        misses.append("browser: ticks in the first frame drawn after their due time under 99.5 %")
    out.append(f"{len(doc['ticks'])} ticks of the targets' timers and {len(doc['frames'])} frames drawn. A tick is "
               "in the first frame drawn after its due time when its handler ran before that frame began, or "
               "before its draw where the page paints a tick's change at once "
               f"({'as this build does' if doc.get('paintedAtOnce') else 'not this build: Qt paints it after the frame'}). "
               "A frame counts as after the due time by its animation-frame time stamp (the frame's own time), "
               "or, stricter, by the moment its draw began.\n")
    out.append("| what | figure | goal | met |")
    out.append("|---|---|---|---|")
    out.append(f"| ticks in the first frame after their due time (by the frame's time stamp) | {stamp_x} of {stamp_n}, "
               f"{100 * stamp_x / max(stamp_n, 1):.2f} % | ≥ 99.5 % | {mark(ok)} |")
    out.append(f"| the same, a frame after the due time by its draw's start | {draw_x} of {draw_n}, "
               f"{100 * draw_x / max(draw_n, 1):.2f} % | – | – |")
    out.append(f"| a tick's handler after its due time: median, p99, max (ms) | {ms(rank(late, 0.5))}, "
               f"{ms(rank(late, 0.99))}, {ms(late[-1] if late else None)} | – | – |")
    out.append("")
    g, p = figures(doc), figures(peer)
    out.append("Tick spacing in the same game, set against the web peer (its floor; `peer-idle`): deviation of "
               "the spacing from the interval, in ms. Goals: median and p99 within the peer's.\n")
    out.append("| interval | ticks | median | p99 | max | peer median | peer p99 | median ≤ peer's | p99 ≤ peer's |")
    out.append("|---|---|---|---|---|---|---|---|---|")
    for iv in INTERVALS:
        n, med, p99, mx = g[iv]
        if not n:
            continue
        pm, pp = (p[iv][1], p[iv][2]) if p else (math.nan, math.nan)
        ok_med, ok_p99 = med <= pm, p99 <= pp
        for good, what in ((ok_med, "median"), (ok_p99, "p99")):
            if not good:
                misses.append(f"browser tick spacing in the cost run: {what} at {iv} ms")
        out.append(f"| {iv} | {n} | {ms(med)} | {ms(p99)} | {ms(mx)} | {ms(pm)} | {ms(pp)} | {mark(ok_med)} "
                   f"| {mark(ok_p99)} |")
    out.append("")


def web_load_section(out, doc, misses):
    """The page's load over a throttled link, first and repeat visits."""
    out.append("### Load over a slow link\n")
    if not doc:
        out.append("Not measured in this run.\n")
        return
    link = doc["link"]
    out.append(f"The page folder served as a static host set up for it serves it (each file's brotli or gzip form "
               "with its Content-Encoding, an ETag; `tests/web/lib/server.mjs`) over a link throttled by Chromium's "
               f"network emulation to {8 * link['downloadThroughput'] / 1e6:.0f} Mbit/s with {link['latency']} ms "
               f"round trips (`bench/peer/web_load.mjs`, {len(doc['visits'])} fresh browser contexts, each a first "
               "visit and, once the service worker holds the build, a second). Times from the navigation's start; "
               "the start picture is the frame that first showed the game ready to play (the main window, the "
               "credits window over it with its Ok picture painted); the transfer is what the page's requests took "
               "over the link, headers included. Goals: start picture within 6 s at the first visit, within "
               "1.5 s at the second.\n")
    out.append("| visit | first frame (ms) | start picture (ms), median | max | over the link (MB) | goal | met |")
    out.append("|---|---|---|---|---|---|---|")
    for which, label, goal in (("first", "first", 6000), ("again", "second, from the offline cache", 1500)):
        v = [x[which] for x in doc["visits"] if x.get(which)]
        if not v:
            continue
        starts = [x["startPicture"] for x in v]
        ok = max(starts) < goal
        if not ok:
            misses.append(f"browser: start picture over the slow link at the {label} visit")
        out.append(f"| {label} | {ms(rank([x['firstFrame'] for x in v], 0.5), 0)} | {ms(rank(starts, 0.5), 0)} "
                   f"| {ms(max(starts), 0)} | {rank([x['transfer']['network'] for x in v], 0.5) / 1e6:.2f} "
                   f"| < {goal} ms | {mark(ok)} |")
    out.append("")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--statistics-baseline":
        # python3 bench/report.py --statistics-baseline FOLDER "CODE" > bench/statistics-before.json
        print(json.dumps(statistics_figures(sys.argv[2], sys.argv[3]), indent=2))
        return
    # The first folder is this run's; any further ones are earlier runs,
    # whose documents stand in for the phases this run left out.
    folders = sys.argv[1:]
    names = ["game-idle", "game-idle-floor", "game-clicks", "game-clicks-floor", "peer-idle", "peer-idle-floor",
             "game-busy", "game-busy-floor", "peer-busy", "peer-busy-floor", "wine-idle", "wine-idle-floor",
             "wine-clicks", "wine-clicks-floor", "long-run", "feel-x11", "feel-xwayland", "web-game", "web-cost",
             "web-load"]
    docs, source = {}, {}
    for n in names:
        docs[n] = None
        for folder in folders:
            docs[n] = load(folder, n)
            if docs[n] is not None:
                source[n] = folder
                break
    cpu, cores, kernel, qt = machine()
    wine_floor = next((docs[n].get("timer") for n in ("wine-idle-floor", "wine-clicks-floor") if docs[n]), None)
    runs = [run_of(f, [n for n in names if source.get(n) == f and not n.endswith("-floor")]) for f in folders]
    runs = [r for r in runs if r["phases"]] or runs[:1]
    browser = next((d["browser"] for n, d in docs.items() if d and d.get("kind") == "peer"), "–")
    out = ["# Timing bench results", "",
           "Generated by `bash bench/run.sh` (see docs/bench.md); do not edit by hand.", "",
           f"- Date: {datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M UTC')}",
           *run_lines(runs),
           f"- Machine: {cpu}, {cores} cores, Linux {kernel}; Qt {qt}; Chromium {browser} (headless, "
           "playwright-core)",
           "- The game runs on its Qt adapter under Xvfb (no window manager), with a private PulseAudio server "
           "whose null sink is recorded; every sound switch is on.",
           "- Floor: eight timers sleeping with clock_nanosleep to absolute due times, launched 100 ms apart, "
           "each going through the eight intervals, 56 ticks at each, for the length of one game.",
           "- Peer: the same eight-timer schedule on setInterval in a page (bench/peer).",
           "- Under wine: the Windows game (mingw-w64, Qt for Windows) with the Windows build of the bench in "
           f"{wine_version()}, on the same display and audio server; its timers are the Windows timer source "
           "and its sound the WASAPI output (through wine's PulseAudio driver). Its floor is the same "
           f"eight-timer loop as a Windows program: {wine_floor or 'not run'}. Its clicks are put on the "
           "recorder's clock by asking that clock over a pipe (the round trip that came back soonest).",
           ""]
    misses = []
    out.append("## Tick spacing per interval\n")
    misses += tick_table(out, "Idle machine, no clicks", docs["game-idle"], docs["game-idle-floor"],
                         docs["peer-idle"], docs["peer-idle-floor"])
    misses += tick_table(out, "Idle machine, a scripted player clicking", docs["game-clicks"],
                         docs["game-clicks-floor"], None, None)
    misses += tick_table(out, "One core kept busy by a second process, no clicks", docs["game-busy"],
                         docs["game-busy-floor"], docs["peer-busy"], docs["peer-busy-floor"])
    misses += tick_table(out, "Under wine: the Windows game, idle machine, no clicks", docs["wine-idle"],
                         docs["wine-idle-floor"], None, None)
    misses += tick_table(out, "Under wine: the Windows game, idle machine, a scripted player clicking",
                         docs["wine-clicks"], docs["wine-clicks-floor"], None, None)

    out.append("## Whole game\n")
    out.append("| run | start click → statistics window (ms) | virtual time (ms) | ratio | within 0.1 % "
               "| CPU (% of one core) | under 5 % | peak RSS (MiB) | score (virtual replay) |")
    out.append("|---|---|---|---|---|---|---|---|---|")
    for name, label in GAME_RUNS + WINE_RUNS:
        d = docs[name]
        if not d:
            continue
        ratio = d["wall_ms"] / d["virtual_ms"]
        cpu_pct = 100 * d["cpu_ms"] / d["wall_ms"]
        ok_wall = abs(ratio - 1) <= 0.001
        ok_cpu = cpu_pct < 5
        if not ok_wall:
            misses.append(f"whole-game wall time ({label})")
        if not ok_cpu:
            misses.append(f"CPU over a game ({label})")
        out.append(f"| {label} | {d['wall_ms']:.1f} | {d['virtual_ms']:.0f} | {ratio:.5f} | {mark(ok_wall)} "
                   f"| {cpu_pct:.2f} | {mark(ok_cpu)} | {d['peak_rss_kb'] / 1024:.1f} "
                   f"| {d['score']} ({d['sim_score']}) |")
    out.append("")

    feel_table(out, [docs["feel-x11"], docs["feel-xwayland"]], misses)
    web_game_section(out, docs["web-game"], docs["peer-idle"], misses)
    web_cost_section(out, docs["web-cost"], docs["peer-idle"], misses)
    web_load_section(out, docs["web-load"], misses)
    statistics_table(out, docs)
    long_run_table(out, docs["long-run"], misses)

    out.append("## Start-up and idle\n")
    out.append("| run | process start → first paint of the main window (ms) | under 300 ms "
               "| wake-ups/s idle at the start picture | under 5 |")
    out.append("|---|---|---|---|---|")
    for name in ("game-idle", "game-clicks", "game-busy", "wine-idle", "wine-clicks"):
        d = docs[name]
        if not d:
            continue
        fp, wu = d["first_paint_ms"], d["idle_wakeups_per_s"]
        ok_fp = fp is not None and fp < 300
        ok_wu = wu is not None and wu < 5
        if not ok_fp:
            misses.append(f"first frame ({name})")
        if wu is not None and not ok_wu:
            misses.append(f"idle wake-ups ({name})")
        out.append(f"| {name} | {ms(fp, 0)} | {mark(ok_fp)} | {ms(wu, 1)} "
                   f"| {mark(ok_wu) if wu is not None else 'not counted'} |")
    idle_seconds = next((docs[n]["idle_seconds"] for n in ("game-idle", "game-clicks", "game-busy") if docs[n]), "?")
    out.append("\nProcess start is the kernel's start time of the process (10 ms clock ticks); wake-ups are the "
               f"context switches of all the game's threads over {idle_seconds} s "
               "at the start picture, 2 s after the credits window closed. Under wine, process start is the "
               "creation time wine gives the process (after wine itself has started), and a process's context "
               "switches are not counted.\n")

    out.append("## Allocations during a game\n")
    for name in ("game-idle", "game-clicks", "game-busy"):
        d = docs[name]
        if not d:
            continue
        a = d["allocations"]["game"]
        by = a["by_category"]
        game = by.get("game", 0)
        if game:
            misses.append(f"allocations by the game's code ({name})")
        out.append(f"- {name}: {a['total']} allocations on the game's thread from the start click to game over: "
                   f"game's code {game} ({mark(game == 0)} for zero), Qt adapter {by.get('adapter', 0)}, "
                   f"Qt and system libraries {by.get('toolkit', 0)}, bench {by.get('bench', 0)}, "
                   f"unattributed {by.get('unknown', 0)}; other threads {a['other_threads']}. "
                   f"The end-of-game report then made {d['allocations']['report']['total']}.")
        for s in a["game_sites"][:8]:
            out.append(f"  - game's code: {s['count']} × {s['where']}")
        for s in a.get("adapter_sites", [])[:8]:
            out.append(f"  - Qt adapter: {s['count']} × {s['where']}")
        for s in a["other_sites"][:5]:
            out.append(f"  - {s['count']} × {s['where']}")
    if any(docs[n] for n, _ in WINE_RUNS):
        out.append("- Under wine the bench does not count allocations: each Windows library has an operator new "
                   "of its own, which the bench's cannot replace.")
    out.append("")

    out.append("## Click to sound\n")
    runs = [(label, docs[name]) for name, label in (("game-clicks", "Linux game"),
                                                    ("wine-clicks", "Windows game under wine"))
            if docs[name] and docs[name].get("sound_latency")]
    if runs:
        out.append("Time from the click that hit a target to the first sample of the sound it started, as it "
                   "came out of the null sink (recorded from its monitor, each sample timed by the arrival of "
                   "its chunk at the recorder; the null sink hands its monitor a block of a few milliseconds at a "
                   "time, some of it ahead of the moment it stands for, so a figure near zero may come out "
                   "slightly below it). Goal: under 30 ms.\n")
        out.append("| game | sounds | count | median (ms) | max (ms) | under 30 ms |")
        out.append("|---|---|---|---|---|---|")
        notes = []
        for game, d in runs:
            lat = d["sound_latency"]
            plain = [m["latency_ms"] for m in lat if m["latency_ms"] is not None and not m["cut_off"]]
            cut = [m["latency_ms"] for m in lat if m["latency_ms"] is not None and m["cut_off"]]
            for label, v in (("started in silence", plain), ("cutting off a playing sound", cut)):
                if v:
                    ok = max(v) < 30
                    if not ok:
                        misses.append(f"click-to-sound latency ({game}, {label})")
                    out.append(f"| {game} | {label} | {len(v)} | {statistics.median(v):.1f} | {max(v):.1f} "
                               f"| {mark(ok)} |")
            for m in lat:
                if m["cut_off"] and "hit.wav" not in m["sound"]:
                    how = "" if m.get("found_by", "samples") == "samples" else f" (found by its {m['found_by']})"
                    notes.append(f"- {game}: announcement {m['sound']} cutting off a playing sound at "
                                 f"{m['t_ms'] / 1000:.1f} s: {ms(m['latency_ms'], 1)} ms{how}")
            missing = sum(1 for m in lat if m["latency_ms"] is None)
            if missing:
                notes.append(f"- {game}: {missing} sound(s) not found in the recording.")
        out.append("")
        out.extend(notes)
        out.append("")
    else:
        out.append("Not measured in this run.\n")

    out.append("## Goals missed\n")
    if misses:
        for m in misses:
            out.append(f"- {m}")
    else:
        out.append("None.")
    out.append("")
    out.append("## Why, and what was tried\n")
    out.append("""- Tick spacing: the window timers run on the game's own timer source (a timerfd set to absolute due
  times in nanoseconds and watched by the event loop), because Qt rounds every wait up to a whole
  millisecond (median deviation 0.3-0.4 ms before, see bench/results-before.md). What can still stand above
  the floor's 99th percentile and maximum is the main thread's other work: a tick that falls due while the
  thread repaints a target (and hands the frame to the X server) waits for it, while the floor's loop
  does nothing but sleep. A repaint no longer scales the target's picture (each size is scaled once and
  kept); what Qt still allocates for each repaint is listed above. The maxima of both the game and the
  floor come from the machine: stalls of 5 to 25 ms hit several of the game's timers at the same moment,
  as they hit the floor, and where they fall differs from run to run.
- Whole-game wall time: a period restarted in a tick counts from the tick's due time, so lateness does not
  add up; a stall that makes a timer miss a whole period still adds one interval (missed ticks are
  skipped, never piled up).
- Sound, idle wake-ups, CPU and first frame: the sound player writes straight to the PulseAudio server,
  which asks for samples on the client library's own thread, and its stream is paused between sounds.
  Before, it kept a Qt audio sink fed with silence every 10 ms into a 100 ms buffer: each sound waited
  behind that buffer (about 100 ms), the idle game woke about 200 times a second, and Qt Multimedia's
  device list was read at start-up (see bench/results-before.md).
- Allocations: none by the game's own code while a game runs; the Qt adapter's are listed above with
  where they come from.
- Under wine: a Windows program's waitable timer is served by the wine server process, so the floor of a
  Windows program there is the wine server's, not the kernel's (compare the floor columns of the wine
  tables with those of the Linux ones). The Windows game's ticks follow that floor's median. Much of
  what the game asks of wine (its windows, the sound device, the timers) goes through that one server
  process, a likely reason, not proven here, why its stalls under load are longer than on Linux.
  Sound goes from the WASAPI output through wine's PulseAudio driver, whose own period and buffer come
  before the null sink. There a sound that cuts off another comes out at once, but its first
  millisecond or so is blended with the end of the sound it cut off; from there on every sample is the
  clip's own. The bench finds every sound by its samples from 10 ms into the clip, past an opening that
  a null sink's monitor or a blend may have changed ("found_by" in each document). The offset between the Windows bench's clock and the recorder's is asked at the
  start click and at the end; each document keeps both (`clock`).
""")
    print("\n".join(out))


if __name__ == "__main__":
    main()
