#!/usr/bin/env python3
"""Writes a set of varied zintar-sim scripts into a folder.

Used to compare two builds of zintar-sim document by document (after a
refactoring, or between the Linux and the Windows build): every script is
deterministic, and together they reach the game's paths: whole games with
and without clicks, misses, double-clicks, the menu and every shortcut,
stored switches of every kind, the processor speed, start times around
midnight, quitting mid-game, restarts during a game and during a level
pause, the statistics and about windows opened mid-game.

    python3 tools/sim/make_scripts.py OUT_DIR [COUNT]
"""

import os
import random
import sys

KEYS = ["Ctrl+G", "Ctrl+X", "Ctrl+B", "Ctrl+M", "Ctrl+N", "Ctrl+S", "F1"]
MENU = ["N12", "N6", "BendForm", "ShowMenu", "ShowStatBar", "SoundFon", "SoundCaptured",
        "SoundMiss", "SoundReward", "N8", "N4", "N5", "N9", "N1"]
SWITCHES = ["SoundFon", "SoundCaptured", "SoundMiss", "SoundReward", "BendForm"]


def header(rng, lines):
    h = rng.randrange(24)
    if rng.random() < 0.25:
        h = 23  # games that run across midnight
    lines.append("start-time %02d:%02d:%02d.%03d" % (h, rng.randrange(60), rng.randrange(60), rng.randrange(1000)))
    lines.append("unix-time %d" % rng.randrange(1_600_000_000, 1_800_000_000))
    kind = rng.randrange(5)
    if kind == 0:
        lines.append("registry absent")
    elif kind == 1:
        lines.append("registry unwritable")
    elif kind == 2:
        lines.append("registry " + " ".join("%s=%d" % (s, rng.randrange(2)) for s in SWITCHES))
    elif kind == 3:
        # values of other types and missing values raise errors on load
        vals = ["%s=%s" % (s, rng.choice(["1", "0", "text", "-7"])) for s in SWITCHES if rng.random() < 0.8]
        lines.append("registry " + " ".join(vals))
    else:
        lines.append("registry " + " ".join("%s=1" % s for s in SWITCHES))
    lines.append(rng.choice(["cpu-mhz none", "cpu-mhz 500", "cpu-mhz 501", "cpu-mhz %d" % rng.randrange(3000)]))


def script(seed):
    rng = random.Random(seed)
    lines = ["# varied script %d" % seed]
    header(rng, lines)
    t = rng.randrange(0, 400)
    lines.append("at %d close" % t)  # the credits window
    style = seed % 6
    t += rng.randrange(50, 600)
    lines.append("at %d click 320 250" % t if rng.random() < 0.7 else "at %d menu N12" % t)
    end = t + rng.choice([5_000, 30_000, 90_000, 200_000])
    while t < end:
        t += rng.randrange(1, 400) if style in (1, 2) else rng.randrange(20, 3000)
        r = rng.random()
        if style == 0:
            continue  # no click at all
        if r < 0.55:
            lines.append("at %d click-target %d" % (t, rng.randrange(1, 9)))
        elif r < 0.70:
            lines.append("at %d click %d %d" % (t, rng.randrange(-5, 650), rng.randrange(-5, 530)))
        elif r < 0.75:
            lines.append("at %d double-click %d %d" % (t, rng.randrange(640), rng.randrange(520)))
        elif r < 0.80:
            lines.append("at %d cursor %d %d" % (t, rng.randrange(1000), rng.randrange(800)))
        elif r < 0.87 and style >= 3:
            key = rng.choice(KEYS)
            if key == "Ctrl+X" and rng.random() < 0.8:
                key = "Ctrl+B"
            lines.append("at %d key %s" % (t, key))
            if key in ("Ctrl+S", "F1"):
                t += rng.randrange(10, 3000)
                lines.append("at %d close" % t)
        elif r < 0.93 and style >= 3:
            item = rng.choice(MENU)
            lines.append("at %d menu %s" % (t, item))
            if item in ("N8", "N4"):
                t += rng.randrange(10, 3000)
                lines.append("at %d close" % t)
        elif style == 5 and r < 0.96:
            lines.append("at %d menu N12" % t)  # restart during the game
    if style == 4 and rng.random() < 0.5:
        lines.append("at %d quit" % (t + 1))
    if rng.random() < 0.3:
        lines.append("end %d" % (t + rng.randrange(0, 200_000)))
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    os.makedirs(out, exist_ok=True)
    for seed in range(count):
        with open(os.path.join(out, "script%03d.txt" % seed), "w", encoding="utf-8") as f:
            f.write(script(seed))


if __name__ == "__main__":
    main()
