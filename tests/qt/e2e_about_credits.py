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
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_click_target import OK_PICTURE, fail, is_black, is_green_text, ok_picture_missing, run  # noqa: E402
from e2e_window_manager import frame_extents, outer  # noqa: E402


def green_pixels(screen, x0, y0, w, h):
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if is_green_text(screen.rgb(x, y)))


def non_black(screen, x0, y0, w, h):
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if not is_black(screen.rgb(x, y)))


def still_shown(game, title, box):
    """The window is still there, at the same place, after a click that must
    not close it. Nothing is awaited here: a wrong close would come at once,
    and a later step, which needs the window, would fail anyway."""
    time.sleep(0.4)
    if game.window(title, timeout=2.0) != box:
        fail("the %s window moved or changed" % title)


def about_problem(s, ax, ay):
    """What is wrong with the about window at ax, ay on the screenshot; None when nothing is."""
    # The cat on white, the name picture on blue, green texts on black.
    if non_black(s, ax + 8, ay + 8, 77, 97) < 77 * 97 // 2:
        return "the cat picture is not shown"
    if non_black(s, ax + 96, ay + 8, 120, 25) < 120 * 25 // 2:
        return "the name picture is not shown"
    for name, (x, y, w, h) in {"Label1": (96, 40, 53, 13), "StaticText2": (96, 72, 102, 17),
                               "StaticText1": (96, 88, 88, 17), "Panel1": (8, 112, 209, 17),
                               "Panel2": (8, 128, 209, 17), "Panel3": (8, 144, 209, 17)}.items():
        if green_pixels(s, ax + x, ay + y, w, h) < 10:
            return "%s shows no green text" % name
    if not is_black(s.rgb(ax + 92, ay + 50)):
        return "the about window's background is not black"
    return None


def check_about(game, mx, my, shots=None, tolerance=0):
    """The about window, painted, at +170,+200 from the main window's outer
    corner mx, my (within `tolerance` pixels, where the main window's frame
    is drawn by another hand than the one that tells the game its size)."""
    box = game.window("О нас")
    ax, ay, aw, ah = box
    print("about window %d,%d %dx%d, at +%d,+%d" % (box + (ax - mx, ay - my)))
    if (aw, ah) != (224, 170):
        fail("about window is %dx%d" % (aw, ah))
    if abs(ax - mx - 170) > tolerance or abs(ay - my - 200) > tolerance:
        fail("about window at +%d,+%d from the main window" % (ax - mx, ay - my))
    game.wait_screen("the about window painted", lambda s: about_problem(s, ax, ay))
    if shots:
        game.save_shot(os.path.join(shots, "about.png"), box)
    return box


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
