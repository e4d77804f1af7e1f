#!/usr/bin/env python3
"""The credits and about windows of the real game on a real X display.

Starts `zintar` on its own Xvfb display under openbox and checks, on
screenshots and with xdotool clicks: the credits window shows its green text on black; a
click on the text leaves it open and a click on its Ok picture closes it.
F1 opens the about window 170 pixels right of and 200 below the main
window's outer corner, with its pictures and green texts; a click on a
bottom panel leaves it open, a click on the cat closes it. With the title
bar hidden (Ctrl+N) it opens at the same offset again, and a click on its
background closes it.

usage: e2e_about_credits.py ZINTAR WORKDIR [SHOTS_DIR]

With SHOTS_DIR the two windows are saved there as credits.png and
about.png. Uses xvfb, openbox, wmctrl, xdotool, xwininfo (x11-utils) and
imagemagick; exits non-zero on any failure and always ends its game and
display.
"""

import os
import sys

from zintar_e2e import (OK_PICTURE, check_about, frame_extents, green_pixels, is_black,
                        ok_picture_missing, outer, run, still_shown)


def play(game, shots):
    # The main window's outer corner, its window manager's frame included.
    game.window("Zintar")
    mx, my, _, _ = outer(game, game.window_id("Zintar"))
    box = game.window("Licensing")
    lx, ly, lw, lh = box
    print("credits window %d,%d %dx%d" % box)
    def credits_problem(s):
        if green_pixels(s, lx + 8, ly + 8, 249, 89) < 200:
            return "the credits window shows no green text"
        if not is_black(s.rgb(lx + 300, ly + 20)):
            return "the credits window's background is not black"
        return ok_picture_missing(s, lx, ly)
    game.wait_screen("the credits window painted", credits_problem)
    if shots:
        game.save_shot(os.path.join(shots, "credits.png"), box)
    game.click(lx + 8 + 124, ly + 8 + 44)  # the text
    still_shown(game, "Licensing", box)
    game.click(lx + OK_PICTURE[0], ly + OK_PICTURE[1])
    game.gone("Licensing")
    game.wait_focus("Zintar")

    # Keys as a keyboard types them, to the focused main window (a key
    # sent to a window with XSendEvent opens the window too, but Qt then
    # takes no click in it).
    game.xdotool("key", "F1")
    ax, ay, aw, ah = about = check_about(game, mx, my, shots)
    game.click(ax + 112, ay + 136)  # Panel2
    still_shown(game, "О нас", about)
    game.click(ax + 48, ay + 56)  # the cat
    game.gone("О нас")
    game.wait_focus("Zintar")

    # Without the title bar the main window keeps its outer corner.
    main_id = game.window_id("Zintar")
    game.xdotool("key", "ctrl+n")
    game.wait_for("the title bar to go", lambda: frame_extents(game, main_id) == (0, 0, 0, 0),
                  state=lambda: frame_extents(game, main_id))
    game.wait_for("the main window to keep its outer corner", lambda: outer(game, main_id)[:2] == (mx, my),
                  state=lambda: outer(game, main_id))
    game.wait_focus("Zintar")
    mx2, my2, _, _ = outer(game, main_id)
    game.xdotool("key", "F1")
    ax, ay, aw, ah = check_about(game, mx2, my2)
    game.click(ax + 92, ay + 50)  # the background
    game.gone("О нас")
    game.check_running()
    print("PASS: credits and about windows shown, placed and closed as designed")
    return 0


if __name__ == "__main__":
    sys.exit(run(play))
