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

import sys

from zintar_e2e import (play_to_statistics, run)


if __name__ == "__main__":
    sys.exit(run(play_to_statistics))
