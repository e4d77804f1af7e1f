#!/usr/bin/env python3
"""Runs two builds of zintar-sim on the same scripts and checks that they agree.

    compare_sim.py REFERENCE_SIM [--keep DIR] -- COMMAND...

REFERENCE_SIM is a zintar-sim built for this system (the Linux build);
COMMAND runs the other one (for a Windows build under wine: the build's
wine wrapper and zintar-sim.exe). Each script is fed to both on standard
input. They must agree on the exit code, on the document (compared as
parsed JSON) and on the error line of a script they refuse. Each must end
its lines the way its system does: "\n" on Linux, "\r\n" on Windows (the
program writes "\n" to a text-mode stream, which Windows turns into "\r\n").

The scripts are a fixed handful of corner cases and a seeded series of
random games: every run checks the same set. With --keep DIR the scripts
and both outputs are kept there.
"""

import argparse
import json
import pathlib
import random
import subprocess
import sys
import tempfile

SHORTCUTS = ["Ctrl+B", "Ctrl+M", "Ctrl+N", "Ctrl+S", "F1", "Ctrl+G"]
# Menu items a player may choose; N6 (quit) is left to a few scripts.
MENU_ITEMS = ["N12", "BendForm", "ShowMenu", "ShowStatBar", "SoundFon", "SoundCaptured", "SoundMiss",
              "SoundReward", "N8", "N4", "N5", "N9"]
REGISTRIES = [
    "registry absent",
    "registry SoundFon=1 SoundCaptured=1 SoundMiss=1 SoundReward=1 BendForm=1",
    "registry SoundFon=0 SoundCaptured=1 SoundMiss=0 SoundReward=1 BendForm=0",
    "registry SoundFon=1 SoundCaptured=7 SoundMiss=1 SoundReward=-3 BendForm=1",
    "registry SoundFon=1 SoundCaptured=1 SoundReward=1 BendForm=1",
    "registry SoundFon=on SoundCaptured=1 SoundMiss=1 SoundReward=1 BendForm=1",
    "registry unwritable",
]

FIXED = {
    "empty": "",
    "credits-only": "at 0 close\nend 2000\n",
    "full-game-without-a-click": "at 0 close\nat 500 click 320 250\n",
    "full-game-every-target": "at 0 close\nat 500 click 320 250\n"
    + "".join(f"at {t} click-target {k}\n" for t in range(700, 166000, 97) for k in (1 + (t // 97) % 8,)),
    "across-midnight": "start-time 23:58:30.000\nat 0 close\nat 500 click 320 250\n"
    + "".join(f"at {t} click-target {1 + t % 8}\n" for t in range(1000, 166000, 313)),
    "statistics-during-a-game": "at 0 close\nat 500 key Ctrl+G\nat 1000 key Ctrl+S\nat 9000 close\n"
    "at 9100 click-target 1\nat 12000 key F1\nat 12500 close\n",
    "view-options": "registry SoundFon=0 SoundCaptured=0 SoundMiss=0 SoundReward=0 BendForm=0\ncpu-mhz 2400\n"
    "at 0 close\nat 10 key Ctrl+B\nat 20 key Ctrl+M\nat 30 key Ctrl+N\nat 40 click 320 525\n"
    "at 50 key Ctrl+M\nat 60 menu BendForm\nat 70 double-click 10 10\nat 80 cursor 900 700\n",
    "quit-mid-game": "at 0 close\nat 500 menu N12\nat 4000 click-target 1\nat 5000 menu N6\nat 6000 click 1 1\n",
    "bad-command": "at 0 close\njump 5\n",
    "bad-time": "start-time 25:00:00.000\n",
    "times-backwards": "at 10 close\n\nat 5 close\n",
}


def random_script(seed):
    rng = random.Random(seed)
    lines = []
    if rng.random() < 0.3:
        lines.append("start-time 23:5%d:%02d.%03d" % (rng.randint(6, 9), rng.randint(0, 59), rng.randint(0, 999)))
    else:
        lines.append("start-time %02d:%02d:%02d.%03d" % (rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59),
                                                         rng.randint(0, 999)))
    lines.append("unix-time %d" % rng.randint(1_000_000_000, 2_000_000_000))
    lines.append(rng.choice(REGISTRIES))
    lines.append(rng.choice(["cpu-mhz none", "cpu-mhz 500", "cpu-mhz 501", "cpu-mhz %d" % rng.randint(0, 5000)]))
    lines.append("at 0 close")
    t = rng.randint(0, 2000)
    lines.append("at %d %s" % (t, rng.choice(["click 320 250", "menu N12", "key Ctrl+G"])))
    skill = rng.random()  # how often this player goes for a target
    end = rng.choice([None, None, rng.randint(5000, 170000)])
    may_quit = rng.random() < 0.15
    while t < 170000:
        t += rng.randint(20, 900)
        r = rng.random()
        if r < skill:
            lines.append("at %d click-target %d" % (t, rng.randint(1, 8)))
        elif r < skill + 0.15:
            lines.append("at %d click %d %d" % (t, rng.randint(-5, 660), rng.randint(-5, 560)))
        elif r < skill + 0.18:
            lines.append("at %d double-click %d %d" % (t, rng.randint(0, 640), rng.randint(0, 540)))
        elif r < skill + 0.21:
            lines.append("at %d cursor %d %d" % (t, rng.randint(0, 1900), rng.randint(0, 1000)))
        elif r < skill + 0.24:
            lines.append("at %d key %s" % (t, rng.choice(SHORTCUTS)))
        elif r < skill + 0.27:
            lines.append("at %d menu %s" % (t, rng.choice(MENU_ITEMS)))
        elif r < skill + 0.30:
            lines.append("at %d close" % t)
        elif may_quit and r > 0.995:
            lines.append("at %d %s" % (t, rng.choice(["quit", "menu N6", "key Ctrl+X"])))
    if end is not None:
        lines.append("end %d" % end)
    return "\n".join(lines) + "\n"


def run(command, script):
    p = subprocess.run(command, input=script.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return p.returncode, p.stdout, p.stderr


def compare(name, script, reference, other, keep):
    ref_code, ref_out, ref_err = run(reference, script)
    code, out, err = run(other, script)
    if keep:
        (keep / f"{name}.txt").write_text(script)
        (keep / f"{name}.reference.json").write_bytes(ref_out)
        (keep / f"{name}.other.json").write_bytes(out)
    problems = []
    if code != ref_code:
        problems.append(f"exit code {code}, reference {ref_code}: {err!r}")
    if b"\r" in ref_out or b"\r" in ref_err:
        problems.append("the reference wrote a carriage return")
    if out.replace(b"\r\n", b"").count(b"\n") or err.replace(b"\r\n", b"").count(b"\n"):
        problems.append("a line does not end in CR LF")
    if err.replace(b"\r\n", b"\n") != ref_err:
        problems.append(f"error output {err!r}, reference {ref_err!r}")
    if ref_code == 0:
        try:
            if json.loads(out) != json.loads(ref_out):
                problems.append("the documents differ")
        except json.JSONDecodeError as e:
            problems.append(f"not a JSON document: {e}")
    elif out or ref_out:
        problems.append("a refused script printed a document")
    for p in problems:
        print(f"{name}: {p}", file=sys.stderr)
    return not problems, ref_code == 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reference")
    parser.add_argument("--keep", type=pathlib.Path)
    parser.add_argument("--random", type=int, default=32, help="how many random games")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    if args.keep:
        args.keep.mkdir(parents=True, exist_ok=True)

    scripts = dict(FIXED)
    for seed in range(args.random):
        scripts[f"random-{seed:02d}"] = random_script(seed)

    passed = failed = documents = 0
    for name, script in scripts.items():
        ok, document = compare(name, script, [args.reference], args.command, args.keep)
        passed += ok
        failed += not ok
        documents += ok and document
    print(f"{documents} documents and {passed - documents} refusals the same; {failed} scripts differ")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
