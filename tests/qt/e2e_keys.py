#!/usr/bin/env python3
"""The menu's shortcuts act on their keys whatever the keyboard layout.

Starts `zintar` on its own Xvfb display under openbox, once under each of
the layouts `us`, `ru,us` (Russian active) and `ru` alone, set with
setxkbmap before the game starts. It presses the physical keys as XTest key
codes (found with `xmodmap -pke` under `us`; never by key names, which
xdotool would map to a spare key code of the Latin symbol) and checks the
visible effect of each shortcut, each press acting once:
Ctrl+M hides the menu bar (19 pixels less) and shows it again; Ctrl+N
takes the frame and title bar away and back; F1 opens the about window,
and Ctrl+M pressed while it is shown does nothing; Ctrl+S opens the
statistics window; Ctrl+G starts a game (a target appears); Ctrl+B flips
"прозрачность", seen in the settings file the game writes at its end;
Ctrl+X ends the game.

usage: e2e_keys.py ZINTAR WORKDIR
Uses xvfb, openbox, wmctrl, xdotool, xprop, xwininfo, imagemagick,
setxkbmap (x11-xkb-utils, with xkb-data) and xmodmap (x11-xserver-utils).
"""

import os
import subprocess
import sys

from zintar_e2e import (CLIENT_H, active, blue_target, die_with_parent, fail, frame_extents,
                        outer, run, settings, wait_for)

LAYOUTS = ("us", "ru,us", "ru")
# The keys pressed, by their symbol under "us".
KEYS = {"ctrl": "Control_L", "g": "g", "x": "x", "b": "b", "m": "m", "n": "n", "s": "s", "f1": "F1"}
ABOUT_CAT = (40, 50)  # a point of the about window's cat picture, whose click closes the window


def tool(game, *args):
    return subprocess.run(list(args), env=game.env, check=True, capture_output=True, text=True, timeout=10).stdout


def keymap(game):
    """Each key code's keysyms, from `xmodmap -pke`."""
    codes = {}
    for line in tool(game, "xmodmap", "-pke").splitlines():
        head, _, syms = line.partition("=")
        if head.split()[:1] == ["keycode"]:
            codes[int(head.split()[1])] = syms.split()
    return codes


def set_layout(game, layout):
    tool(game, "setxkbmap", "-layout", layout)
    query = dict(line.split(":", 1) for line in tool(game, "setxkbmap", "-query").splitlines() if ":" in line)
    if query.get("layout", "").strip() != layout:
        fail("setxkbmap left the layout %r, not %r" % (query.get("layout"), layout))


def chord(game, code, ctrl):
    """Presses one key with Ctrl held, by key codes: XTest presses those keys, whatever they mean."""
    game.xdotool("keydown", str(ctrl), "key", str(code), "keyup", str(ctrl))


def start_game(game, exe, workdir):
    """Starts the game again on the same display, with the same settings folder."""
    game.game = subprocess.Popen([exe], cwd=workdir, env=game.env, stdout=subprocess.DEVNULL,
                                 stderr=open(os.path.join(game.tmp, "game.log"), "a"), preexec_fn=die_with_parent)


def one_layout(game, layout, codes):
    """Plays every shortcut once under the layout the game started with, ending with Ctrl+X."""
    ctrl = codes["ctrl"]
    game.window("Zintar")
    main_id = game.window_id("Zintar")
    game.window("Licensing")
    subprocess.run(["wmctrl", "-c", "Licensing"], env=game.env, check=True, timeout=10)
    game.gone("Licensing")
    wait_for("the main window to be active", lambda: active(game) == int(main_id))
    wait_for("the title bar", lambda: frame_extents(game, main_id)[2] >= 10)
    first = outer(game, main_id)

    # Ctrl+M: the menu bar goes, 19 pixels less; again: back.
    chord(game, codes["m"], ctrl)
    wait_for("Ctrl+M to hide the menu bar", lambda: outer(game, main_id)[3] == first[3] - 19)
    chord(game, codes["m"], ctrl)
    wait_for("Ctrl+M to show the menu bar", lambda: outer(game, main_id) == first)

    # Ctrl+N: no frame, no title bar; again: both back.
    chord(game, codes["n"], ctrl)
    wait_for("Ctrl+N to take the title bar away", lambda: frame_extents(game, main_id) == (0, 0, 0, 0))
    chord(game, codes["n"], ctrl)
    wait_for("Ctrl+N to bring the title bar back",
             lambda: frame_extents(game, main_id)[2] >= 10 and outer(game, main_id) == first)
    wait_for("the main window to be active", lambda: active(game) == int(main_id))

    # F1: the about window. Ctrl+M while it is shown does nothing: the game
    # takes the keys before the click that closes the window, so once the
    # window is gone the keys have been dealt with.
    game.xdotool("key", str(codes["f1"]))
    ax, ay, _, _ = game.window("О нас")
    about_id = game.window_id("О нас")
    wait_for("the about window to be active", lambda: active(game) == int(about_id))
    chord(game, codes["m"], ctrl)
    game.click(ax + ABOUT_CAT[0], ay + ABOUT_CAT[1])
    game.gone("О нас")
    if outer(game, main_id) != first:
        fail("Ctrl+M acted while the about window was shown")
    wait_for("the main window to be active", lambda: active(game) == int(main_id))

    # Ctrl+S: the statistics window.
    chord(game, codes["s"], ctrl)
    game.window("Statistica")
    subprocess.run(["wmctrl", "-c", "Statistica"], env=game.env, check=True, timeout=10)
    game.gone("Statistica")
    wait_for("the main window to be active", lambda: active(game) == int(main_id))

    # Ctrl+G: a game starts, its first target grows in the field.
    mx, my, _, mh = game.geometry(main_id)
    ox, oy = mx, my + mh - CLIENT_H
    if blue_target(game.shot(), ox, oy):
        fail("a target shows before the game started")
    chord(game, codes["g"], ctrl)
    wait_for("Ctrl+G to start a game", lambda: blue_target(game.shot(), ox, oy))

    # Ctrl+B flips "прозрачность", which the game saves as it ends; Ctrl+X ends it.
    before = settings(game).get("BendForm", "0")
    chord(game, codes["b"], ctrl)
    chord(game, codes["x"], ctrl)
    try:
        status = game.game.wait(timeout=10)
    except subprocess.TimeoutExpired:
        fail("Ctrl+X did not end the game")
    if status != 0:
        fail("the game ended with status %s" % status)
    after = settings(game).get("BendForm")
    if after != ("1" if before == "0" else "0"):
        fail("Ctrl+B did not flip \"прозрачность\" once: %s before, %s after" % (before, after))
    print("PASS %-6s every shortcut acted once (BendForm %s -> %s)" % (layout, before, after))


def play(game, _shots):
    exe, workdir = sys.argv[1], sys.argv[2]
    set_layout(game, "us")
    by_symbol = {syms[0]: code for code, syms in sorted(keymap(game).items(), reverse=True) if syms}
    codes = {name: by_symbol.get(sym) for name, sym in KEYS.items()}
    missing = [name for name, code in codes.items() if code is None]
    if missing:
        fail("no key code for %s under the us layout" % missing)
    print("key codes: %s" % codes)
    for i, layout in enumerate(LAYOUTS):
        set_layout(game, layout)
        if layout.startswith("ru"):
            m = keymap(game)[codes["m"]]
            if not m or not m[0].startswith("Cyrillic_"):
                fail("under %s the M key gives %s, not a Cyrillic letter" % (layout, m))
        if i:
            start_game(game, exe, workdir)
        one_layout(game, layout, codes)
    print("PASS: the shortcuts act on their keys under us, ru,us and ru")
    return 0


if __name__ == "__main__":
    sys.exit(run(play, takes_shots=False))
