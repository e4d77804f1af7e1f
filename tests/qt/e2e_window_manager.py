#!/usr/bin/env python3
"""The real game under openbox, as a player's desktop shows it.

Starts `zintar` on its own Xvfb display under openbox and checks what the
window manager makes of it: the main window framed with a title bar; the
credits window stacked over it and closed as its close button does
(`wmctrl -c`), the focus then back on the main window and the credits not
shown again; Ctrl+N taking the frame and title bar away and bringing them
back to the same outer rectangle; Ctrl+M hiding the menu bar (19 pixels
less) and showing it again; the about window (F1) stacked over the main
window, which takes no shortcut while it is shown.

usage: e2e_window_manager.py ZINTAR WORKDIR
Uses xvfb, openbox, wmctrl, xdotool, xprop and xwininfo (x11-utils).
"""

import subprocess
import sys

from zintar_e2e import (active, fail, frame_extents, key, outer, run, stacking, wait_for)


def play(game, _shots):
    game.window("Zintar")
    game.window("Licensing")
    main_id = game.window_id("Zintar")
    credits_id = game.window_id("Licensing")

    # The credits greet the player above the framed main window.
    wait_for("the main window's title bar", lambda: frame_extents(game, main_id)[2] >= 10,
             state=lambda: frame_extents(game, main_id))
    left, right, top, bottom = frame_extents(game, main_id)
    print("main window frame: left %d right %d top %d bottom %d" % (left, right, top, bottom))

    def credits_over_main():
        order = stacking(game)
        return (int(main_id) in order and int(credits_id) in order
                and order.index(int(credits_id)) > order.index(int(main_id)))
    wait_for("the credits window stacked over the main window", credits_over_main, state=lambda: stacking(game))

    # Closed as by its close button, the credits hand the focus back and stay closed.
    subprocess.run(["wmctrl", "-c", "Licensing"], env=game.env, check=True, timeout=10)
    game.gone("Licensing")
    wait_for("the main window to be active", lambda: active(game) == int(main_id))
    game.wait_focus("Zintar")

    first = outer(game, main_id)
    print("outer rectangle %s" % (first,))

    # Ctrl+N: no frame, no title bar; the place stays. Again: all back.
    # The credits window, had it come back, would be modal and keep the key
    # from acting; the key's effect shows that the game has dealt with the
    # activation meanwhile.
    key(game, "ctrl+n")

    def title_bar_gone():
        if game.window_id("Licensing"):
            fail("the credits window came back")
        return frame_extents(game, main_id) == (0, 0, 0, 0)
    wait_for("the title bar to go", title_bar_gone)
    if game.window_id("Licensing"):
        fail("the credits window came back")
    wait_for("the window to keep its place without its title bar", lambda: outer(game, main_id)[:2] == first[:2],
             state=lambda: outer(game, main_id))
    print("without title bar %s" % (outer(game, main_id),))
    key(game, "ctrl+n")
    wait_for("the title bar to come back", lambda: frame_extents(game, main_id)[2] >= 10)
    wait_for("the outer rectangle to return after Ctrl+N twice", lambda: outer(game, main_id) == first,
             state=lambda: outer(game, main_id))

    # Ctrl+M: the menu bar goes, 19 pixels less; again: back.
    key(game, "ctrl+m")
    wait_for("the menu bar to go", lambda: outer(game, main_id)[3] == first[3] - 19)
    key(game, "ctrl+m")
    wait_for("the menu bar to come back", lambda: outer(game, main_id) == first)

    # F1: the about window over the main window; no shortcut of the main window acts meanwhile.
    key(game, "F1")
    game.window("О нас")
    about_id = game.window_id("О нас")

    def about_over_main():
        order = stacking(game)
        return int(about_id) in order and order.index(int(about_id)) > order.index(int(main_id))
    wait_for("the about window stacked over the main window", about_over_main, state=lambda: stacking(game))
    game.wait_focus("О нас")
    key(game, "ctrl+m")
    # The game takes the key before the close that follows it; once the
    # main window is active again, what the key did is on screen.
    subprocess.run(["wmctrl", "-c", "О нас"], env=game.env, check=True, timeout=10)
    game.gone("О нас")
    wait_for("the main window to be active", lambda: active(game) == int(main_id))
    game.wait_focus("Zintar")
    if outer(game, main_id) != first:
        fail("Ctrl+M acted while the about window was shown: %s, not %s" % (outer(game, main_id), first))
    # The shortcuts act again.
    key(game, "ctrl+m")
    wait_for("the menu bar to go after the about window", lambda: outer(game, main_id)[3] == first[3] - 19,
             state=lambda: outer(game, main_id))
    game.check_running()
    print("PASS: frame, title bar, menu bar and modal windows under openbox")
    return 0


if __name__ == "__main__":
    sys.exit(run(play, takes_shots=False))
