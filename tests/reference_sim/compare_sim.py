#!/usr/bin/env python3
"""Runs two builds of zintar-sim on the same scripts and checks that they agree.

    compare_sim.py REFERENCE_SIM MAKE_SCRIPTS --line-end {crlf,lf} [--count N] [--keep DIR] -- COMMAND...

REFERENCE_SIM is a zintar-sim built for this system (the Linux build);
COMMAND runs the other one: for a Windows build, the build's wine wrapper
and zintar-sim.exe; for a WebAssembly build, the build's node wrapper and
zintar-sim.js. Each script is fed to both on standard input. They must
agree on the exit code, on the document (compared as parsed JSON) and on
the error line of a script they refuse. Each must end its lines the way its
system does, which --line-end names for the other build: "crlf" for
Windows (the program writes "\n" to a text-mode stream, which Windows turns
into "\r\n"), "lf" for WebAssembly under node, as on Linux.

The scripts: N varied ones written by MAKE_SCRIPTS (tools/sim/make_scripts.py,
deterministic) and a handful of corner cases kept here. Every run checks
the same set. With --keep DIR the scripts and both outputs are kept there.
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

# Cases written by hand beside the varied ones: no command at all, refused
# scripts, every target clicked as it shows, a whole game across midnight,
# the other windows and the view options.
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


def run(command, script):
    p = subprocess.run(command, input=script.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return p.returncode, p.stdout, p.stderr


def run_other(name, command, script):
    """Runs the other build. zintar-sim itself ends with 0 or 2 and always
    prints a document or an error line; an exit code 1 with nothing printed
    at all is the emulator failing to start the program (seen once under
    wine on a loaded machine), so that one case is run a second time, and
    said."""
    code, out, err = run(command, script)
    if code == 1 and not out and not err:
        print(f"{name}: the program ended with 1 and printed nothing; running it again", file=sys.stderr)
        code, out, err = run(command, script)
    return code, out, err


def line_end_problems(text, line_end):
    """What is wrong with the line ends of the other build's output."""
    if line_end == "crlf":
        return ["a line does not end in CR LF"] if text.replace(b"\r\n", b"").count(b"\n") else []
    return ["a carriage return in the output"] if b"\r" in text else []


def compare(name, script, reference, other, line_end, keep):
    ref_code, ref_out, ref_err = run(reference, script)
    code, out, err = run_other(name, other, script)
    if keep:
        (keep / f"{name}.txt").write_text(script)
        (keep / f"{name}.reference.json").write_bytes(ref_out)
        (keep / f"{name}.other.json").write_bytes(out)
    problems = []
    if code != ref_code:
        problems.append(f"exit code {code}, reference {ref_code}: {err!r}")
    if b"\r" in ref_out or b"\r" in ref_err:
        problems.append("the reference wrote a carriage return")
    problems += line_end_problems(out, line_end) + line_end_problems(err, line_end)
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
    parser.add_argument("make_scripts")
    parser.add_argument("--line-end", choices=("crlf", "lf"), required=True,
                        help="how the other build's system ends lines")
    parser.add_argument("--count", type=int, default=40, help="how many varied scripts")
    parser.add_argument("--keep", type=pathlib.Path)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    if args.keep:
        args.keep.mkdir(parents=True, exist_ok=True)

    scripts = dict(FIXED)
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.executable, args.make_scripts, folder, str(args.count)], check=True)
        for path in sorted(pathlib.Path(folder).glob("*.txt")):
            scripts[path.stem] = path.read_text(encoding="utf-8")

    passed = failed = documents = 0
    for name, script in scripts.items():
        ok, document = compare(name, script, [args.reference], args.command, args.line_end, args.keep)
        passed += ok
        failed += not ok
        documents += ok and document
    print(f"{documents} documents and {passed - documents} refusals the same; {failed} scripts differ")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
