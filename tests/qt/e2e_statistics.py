#!/usr/bin/env python3
"""A whole real game on a real X display, ending in the statistics window.

Starts `zintar` on its own Xvfb display under openbox, closes the credits
window, starts a game, clicks the targets it finds for the whole game as a
player would (about two minutes and three quarters of real time), checks
that the clicks landed (the score label changes again and again during the
game), and that the statistics window "Statistica" opens when the game
ends, with its top-left corner on the main window's, and that each of its
five tabs shows something different. With SHOTS_DIR each tab is saved
there as statistics-N-NAME.png.

usage: e2e_statistics.py ZINTAR WORKDIR [SHOTS_DIR]
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_click_target import CLIENT_H, blue_target, fail, label_pixels, run, wait_main_window  # noqa: E402

TABS = ["main", "action-sec", "Capturing", "Reaction", "Help"]
GAME_MS = 165604 - 500  # a whole game, from the start to target 8's retirement
# A whole game offers 288 appearances; on an idle machine this player,
# who clicks what he sees, catches over a hundred. Each look at the screen
# costs a screenshot and a scan, which on a heavily loaded machine take
# seconds (4 hits of 28 clicks with both cores busy and two tests running):
# the suite runs it with the cores its own.
MIN_SCORE_CHANGES = 20


def play(game, shots):
    mx, my, mw, mh = game.window("Zintar")
    ox, oy = mx, my + mh - CLIENT_H
    game.close_credits()
    # Every change of the score label is at least one hit: the label
    # only changes when a click lands on a target.
    last = label_pixels(wait_main_window(game, ox, oy), ox, oy)
    game.start_game(ox, oy)
    started = time.monotonic()
    clicks = 0
    changes = 0
    # Play until the game is nearly over, then wait for the report.
    while time.monotonic() - started < GAME_MS / 1000.0 - 3:
        screen = game.shot()
        label = label_pixels(screen, ox, oy)
        if label != last:
            changes += 1
            last = label
        target = blue_target(screen, ox, oy)
        if target:
            game.click(target[0], target[1])
            clicks += 1
        time.sleep(0.2)
    print("clicked %d targets; the score label changed %d times" % (clicks, changes))
    if changes < MIN_SCORE_CHANGES:
        fail("only %d of %d clicks changed the score label: the clicks did not land" % (changes, clicks))
    sx, sy, sw, sh = game.window("Statistica", timeout=120)
    print("statistics window %d,%d %dx%d" % (sx, sy, sw, sh))
    if (sx, sy) != (mx, my):
        fail("the statistics window is at %d,%d, not on the main window's %d,%d" % (sx, sy, mx, my))
    seen = []

    def page(screen):
        """Every third row of the window below the tab bar."""
        return bytes(b for y in range(sy + 30, sy + sh, 3)
                     for b in screen.data[(y * screen.w + sx) * 3:(y * screen.w + sx + sw) * 3])

    def settled_new_page():
        """The page on screen once two screenshots in a row show the same,
        and it is none of the pages seen before; None until then."""
        before = page(game.shot())
        now = page(game.shot())
        return now if now == before and now not in seen and len(set(now)) > 1 else None

    # The tabs stand at the top left; a click on the first gives the tab
    # bar the focus, and the arrow keys move from tab to tab.
    seen.append(game.wait_for("the statistics window painted", settled_new_page))
    game.click(sx + 20, sy + 10)
    game.wait_focus("Statistica")
    for i, name in enumerate(TABS):
        if i:
            game.xdotool("key", "Right")
            seen.append(game.wait_for("tab %s to show what no earlier tab showed" % name, settled_new_page))
        if shots:
            game.save_shot(os.path.join(shots, "statistics-%d-%s.png" % (i + 1, name)), (sx, sy, sw, sh))
    print("PASS: the game ended in the statistics window with five different tabs")
    return 0


if __name__ == "__main__":
    sys.exit(run(play))
