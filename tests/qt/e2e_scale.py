#!/usr/bin/env python3
"""The real game on a screen at 150 % (QT_SCALE_FACTOR=1.5).

Starts `zintar` on its own Xvfb display under openbox with the scale set,
closes the credits window, starts a game with Ctrl+G and checks on
screenshots: the main window's client area takes 1.5 times its design
size in screen pixels (962 x 789 for 641 x 526), the frame pieces and the
field are at their scaled places, and a target grows in the field.

usage: e2e_scale.py ZINTAR WORKDIR [SHOTS_DIR]

With SHOTS_DIR the main window during the game is saved there as
main-game-150-percent.png. Uses xvfb, openbox, wmctrl, xdotool, xwininfo
and imagemagick.
"""

import os
import subprocess
import sys

from zintar_e2e import (CLIENT_H, CLIENT_W, Game, active, check_frame, fail, is_blue, run,
                        wait_for)

SCALE = 1.5
os.environ["QT_SCALE_FACTOR"] = str(SCALE)  # the game's environment starts from this one


class LargeScreen(Game):
    """The game on a screen that holds its window at 150 %."""
    screen_size = (1600, 1200)


def scaled(v):
    """Design pixels in screen pixels, a half pixel rounded up as Qt rounds a window's size."""
    return int(v * SCALE + 0.5)


def blue_pixels(screen, ox, oy):
    """The blue pixels of the playing field, on a 3-pixel grid."""
    return sum(1 for y in range(oy, oy + scaled(CLIENT_H), 3) for x in range(ox, ox + scaled(CLIENT_W), 3)
               if is_blue(screen.rgb(x, y)))


def play(game, shots):
    mx, my, mw, mh = game.window("Zintar")
    main_id = game.window_id("Zintar")
    print("main window %d,%d %dx%d at %g" % (mx, my, mw, mh, SCALE))
    if mw != scaled(CLIENT_W) or mh < scaled(CLIENT_H):
        fail("the main window is %dx%d, not %d wide with a %d-pixel client area" %
             (mw, mh, scaled(CLIENT_W), scaled(CLIENT_H)))
    ox, oy = mx, my + mh - scaled(CLIENT_H)
    game.window("Licensing")
    subprocess.run(["wmctrl", "-c", "Licensing"], env=game.env, check=True, timeout=10)
    game.gone("Licensing")
    wait_for("the main window to be active", lambda: active(game) == int(main_id))

    check_frame(game.shot(), ox, oy, SCALE)

    game.xdotool("key", "--clearmodifiers", "ctrl+g")
    wait_for("a target to grow", lambda: blue_pixels(game.shot(), ox, oy) >= 40)
    if shots:
        game.save_shot(os.path.join(shots, "main-game-150-percent.png"), (mx, my, mw, mh))
    game.check_running()
    print("PASS: the main window at 150 %")
    return 0


if __name__ == "__main__":
    sys.exit(run(play, stage=LargeScreen))
