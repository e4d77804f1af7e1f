#!/usr/bin/env python3
"""The real game on a real X display, played as a player would.

Starts `zintar` on its own Xvfb display under openbox, closes the credits window with a
click on its Ok picture, starts a game with a click on the start picture,
finds a growing target on a screenshot by its blue colour, clicks it, and
checks what the screen then shows: the black field, the frame pieces at
their places and the score label showing the hit.

usage: e2e_click_target.py ZINTAR WORKDIR [SHOTS_DIR]

ZINTAR is the game's executable, WORKDIR the folder it runs in (the build
folder, which holds sound/). With SHOTS_DIR the screenshots before and
during the game are saved there as main-start.png and main-game.png.
Uses xvfb, openbox, wmctrl, xdotool, xwininfo (x11-utils) and imagemagick;
exits non-zero on any failure and always ends its game and display.
"""

import os
import sys

from zintar_e2e import (CLIENT_H, CLIENT_W, blue_target, check_frame, fail, hit_a_target,
                        label_pixels, run, wait_main_window)

def play(game, shots):
    # The credits window greets the player over the main window.
    mx, my, mw, mh = game.window("Zintar")
    ox, oy = mx, my + mh - CLIENT_H  # the client area sits below the menu bar
    print("main window %d,%d %dx%d, client area at %d,%d" % (mx, my, mw, mh, ox, oy))
    if (mw, mh - CLIENT_H) != (CLIENT_W, 19):
        print("note: menu bar %d px, frame width %d" % (mh - CLIENT_H, mw))
    lx, ly, lw, lh = game.window("Licensing")
    print("credits window %d,%d %dx%d" % (lx, ly, lw, lh))
    if (lw, lh) != (311, 103):
        fail("credits window is %dx%d" % (lw, lh))
    game.close_credits()

    before = wait_main_window(game, ox, oy)
    zero = label_pixels(before, ox, oy)
    if shots:
        game.save_shot(os.path.join(shots, "main-start.png"), (mx, my, mw, mh))

    game.start_game(ox, oy)
    hit = hit_a_target(game, ox, oy, zero)
    check_frame(hit, ox, oy)
    scored = label_pixels(hit, ox, oy)
    if not scored:
        fail("the score label shows no green text after the hit")
    if shots:
        # The game goes on: the hit target comes back at its next respawn.
        game.wait_screen("a target in play beside the score",
                         lambda s: None if blue_target(s, ox, oy) and label_pixels(s, ox, oy) == scored
                         else "no target, or another score")
        game.save_shot(os.path.join(shots, "main-game.png"), (mx, my, mw, mh))
    game.check_running()
    print("PASS: a click on a target changed the score label")
    return 0


if __name__ == "__main__":
    sys.exit(run(play))
