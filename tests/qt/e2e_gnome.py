#!/usr/bin/env python3
"""The real game on GNOME's Wayland compositor, where it runs through XWayland.

The desktop is mutter (Debian's mutter 43, GNOME's compositor and its X
window manager) with XWayland, nested in a window of its own Xvfb display,
on a private XDG_RUNTIME_DIR, session bus and Wayland socket. The game
starts with that session's WAYLAND_DISPLAY and DISPLAY,
XDG_SESSION_TYPE=wayland and no QT_QPA_PLATFORM, as GNOME starts it. Where
weston's small X window manager lets the game down (e2e_wayland.py says
how), GNOME's must keep every place and stacking the game asks for, and
the test holds the game to it:

- the game chose XWayland (its main window is an X client there);
- the credits window opens in the middle of the main window's outer
  rectangle (its frame as _NET_FRAME_EXTENTS gives it), and stays over the
  main window when the player clicks the main window; its Ok picture
  closes it;
- a game with a hit: a click on a target changes the score label;
- F1 opens the about window 170 pixels right of and 200 below the main
  window's outer corner, asking for its opacity of 220 of 255, and mutter
  draws it so; it stays over the main window when the player clicks the
  main window; a click on its cat closes it;
- Ctrl+N takes the title bar away with the window's outer corner kept, and
  brings it back to the same outer rectangle, twice over (nothing drifts);
- Ctrl+S lays the statistics window on the main window's outer corner;
- Ctrl+B flips "прозрачность" and Ctrl+X ends the game, which saves the
  five switches in its settings file.

mutter runs nested (its X11 backend) in a window of Xvfb at 0,0 with a
1024x768 output, so one pixel of the desktop is one pixel of Xvfb and of
XWayland: screenshots, clicks and keys go to Xvfb, as a player's hardware
gives them, and mutter passes them on through its seat to XWayland.

usage: e2e_gnome.py ZINTAR WORKDIR [SHOTS_DIR]

With SHOTS_DIR the desktop is saved there as gnome-about.png with the
about window over a game under way. Uses mutter, dbus-run-session
(dbus-daemon), xvfb, xdotool, xprop, xwininfo, wmctrl and imagemagick;
exits non-zero on any failure and always ends its game, compositor and
displays.
"""

import glob
import os
import re
import signal
import subprocess
import sys
import time

from zintar_e2e import (CLIENT_H, DEADLINE, OK_PICTURE, SCREEN, SOCKET, XWaylandDesktop,
                        about_problem, die_with_parent, fail, flip_and_exit, hit_a_target,
                        label_pixels, on_xwayland, outer, placed, run, stacking, start_xvfb,
                        wait_for, wait_main_window, xprop)

WATCH = 2.0  # how long a window shown modally must stay over the main window after a click on it
SETTLE = 0.5  # how long a window rebuilt by Ctrl+N must keep its place and size to count as settled


class MutterDesktop(XWaylandDesktop):
    """mutter with XWayland, nested in a window of Xvfb."""

    def start_desktop(self):
        self.xvfb, self.display = start_xvfb(SCREEN)
        self.runtime = os.path.join(self.tmp, "run")
        os.mkdir(self.runtime, 0o700)
        log = os.path.join(self.tmp, "mutter.log")
        self.compositor_logs = [("mutter's and XWayland's output", log)]
        wm_env = {k: v for k, v in os.environ.items()
                  if k not in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS")}
        wm_env.update({"DISPLAY": self.display, "XDG_RUNTIME_DIR": self.runtime,
                       "XDG_CONFIG_HOME": os.path.join(self.tmp, "wm-config"),
                       "MUTTER_DEBUG_DUMMY_MODE_SPECS": "%dx%d" % SCREEN})
        self.input_env = dict(wm_env)

        def own_group():
            # mutter, its session bus and XWayland end together with the test.
            os.setsid()
            die_with_parent()
        # mutter needs a session bus: a private one, ended with it.
        self.wm = subprocess.Popen(
            ["dbus-run-session", "--", "mutter", "--nested", "--wayland", "--wayland-display=" + SOCKET],
            env=wm_env, stdout=subprocess.DEVNULL, stderr=open(log, "w"), preexec_fn=own_group)

        def xwayland():
            if self.wm.poll() is not None:
                fail("mutter ended with status %s: %s" % (self.wm.returncode, self.log_tail(log)))
            found = re.search(r"Using public X11 display (:\d+)", self.read(log))
            auth = glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))
            ready = found and auth and os.path.exists(os.path.join(self.runtime, SOCKET))
            return ready and (found.group(1), auth[0])
        self.xwayland, auth = wait_for("mutter's Wayland socket and XWayland's display", xwayland,
                                       timeout=2 * DEADLINE)
        self.xwayland_env = {"XAUTHORITY": auth}
        x_env = dict(wm_env, DISPLAY=self.xwayland, XAUTHORITY=auth)

        def window_manager():
            r = subprocess.run(["wmctrl", "-m"], env=x_env, capture_output=True, text=True, timeout=10)
            return r.returncode == 0 and "Mutter" in r.stdout
        wait_for("mutter's X window manager on XWayland", window_manager, timeout=2 * DEADLINE)

    def close(self):
        if self.wm and self.wm.poll() is None:
            os.killpg(self.wm.pid, signal.SIGTERM)
            try:
                self.wm.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.wm.pid, signal.SIGKILL)
                self.wm.wait()
        super().close()


def stays_over_main(game, main_id, wid, what):
    """Clicks the main window's playing field away from `wid` and watches
    the stacking for a while: the window shown modally must be over the
    main window and stay there. mutter raises a window that is clicked, and
    on a busy machine the main window was seen over the modal one for a
    moment after the click (the modal window is no transient of the main
    one: Qt marks only dialogs so); what counts is where it settles."""
    def over_main():
        order = stacking(game)
        return int(main_id) in order and int(wid) in order and order.index(int(wid)) > order.index(int(main_id))
    game.wait_for("the %s window stacked over the main window" % what, over_main, state=lambda: stacking(game))
    mx, my, mw, mh = game.window("Zintar")
    wx, wy, ww, wh = game.geometry(wid)
    # The field's lower right quarter, clear of both windows shown modally.
    x, y = mx + mw - 60, my + mh - 130
    if wx <= x < wx + ww and wy <= y < wy + wh:
        fail("the click meant for the main window would land on the %s window at %s" % (what, (wx, wy, ww, wh)))
    game.click(x, y)
    # mutter may take the click a while later on a busy machine: the whole
    # watch allows the moment, and fails only a main window that stays over.
    end = time.monotonic() + WATCH
    while time.monotonic() < end:
        if not over_main():
            print("the main window came over the %s window after the click: stacking %s" % (what, stacking(game)))
            game.wait_for("the %s window over the main window again after a click on the main window" % what,
                          over_main, state=lambda: stacking(game))
        time.sleep(0.1)
    print("the %s window stayed over the main window after a click on the main window" % what)


def settled(game, wid, what, good, state=None):
    """The window's client area once `good` holds for it and it has kept its
    place and size for SETTLE seconds: mutter carries out a rebuilt
    window's new place and size in steps, and a key pressed between them
    would meet a window still on its way."""
    def check():
        try:
            first = game.geometry(wid)
            if not good(first):
                return None
            time.sleep(SETTLE)
            return game.geometry(wid) == first and good(first) and first
        except subprocess.CalledProcessError:
            # Asked while mutter takes the frame away or gives it back,
            # the X server may not answer for the window: asked again.
            return None
    return game.wait_for(what, check, state=state or (lambda: game.geometry(wid)))


def play(game, shots):
    main_id = on_xwayland(game)
    credits_id = game.wait_for("the credits window", lambda: game.window_id("Licensing"))
    wait_for("the main window's title bar", lambda: outer(game, main_id)[3] > game.geometry(main_id)[3],
             state=lambda: outer(game, main_id))
    first = outer(game, main_id)
    print("main window: outer rectangle %s, client area %s" % (first, game.geometry(main_id)))

    # The credits in the middle of the main window, kept over it.
    credits = game.geometry(credits_id)
    want = (first[0] + (first[2] - credits[2]) // 2, first[1] + (first[3] - credits[3]) // 2)
    if credits[:2] != want:
        fail("the credits window is at %d,%d, not in the middle of the main window at %d,%d" % (credits[:2] + want))
    stays_over_main(game, main_id, credits_id, "credits")
    game.click(credits[0] + OK_PICTURE[0], credits[1] + OK_PICTURE[1])
    game.gone("Licensing")
    game.wait_focus("Zintar")

    # A game with a hit.
    mx, my, _, mh = game.window("Zintar")
    ox, oy = mx, my + mh - CLIENT_H  # the client area sits below the menu bar
    zero = label_pixels(wait_main_window(game, ox, oy), ox, oy)
    game.start_game(ox, oy)
    hit_a_target(game, ox, oy, zero)
    print("a click on a target changed the score label")

    # F1: the about window at its place, asking for its opacity, kept over the main window.
    game.xdotool("key", "F1")
    about = placed(game, "О нас", lambda s, box: about_problem(s, box[0], box[1]))
    about_id = game.window_id("О нас")
    want = (first[0] + 170, first[1] + 200)
    print("about window %d,%d %dx%d" % about)
    if about != want + (224, 170):
        fail("the about window is at %s, not at %d,%d 224x170" % ((about,) + want))
    opacity = re.search(r"= (\d+)", xprop(game, about_id, "_NET_WM_WINDOW_OPACITY"))
    if not opacity or int(opacity.group(1)) != round(0xFFFFFFFF * 220 / 255):
        fail("the about window asks for opacity %s, not 220 of 255" % (opacity and opacity.group(1)))
    # And mutter draws it so: the white round the cat, over the black field, at 220 of 255.
    spot = (about[0] + 10, about[1] + 12)
    game.wait_for("the about window drawn at 220 of 255 (white over black at %d,%d)" % spot,
                  lambda: abs(game.shot().rgb(*spot)[0] - 220) <= 8, state=lambda: game.shot().rgb(*spot))
    print("the about window is drawn translucent: %s at %d,%d" % ((game.shot().rgb(*spot),) + spot))
    if shots:
        game.save_shot(os.path.join(shots, "gnome-about.png"), (0, 0) + SCREEN)
    stays_over_main(game, main_id, about_id, "about")
    game.click(about[0] + 48, about[1] + 56)  # the cat
    game.gone("О нас")
    game.wait_focus("Zintar")

    # Ctrl+N twice, twice over: the outer corner kept, the rectangle back each time.
    for _ in range(2):
        game.xdotool("key", "ctrl+n")
        # Without a frame the client area starts at the outer corner.
        bare = settled(game, main_id, "the title bar to go, the outer corner kept", lambda g: g[:2] == first[:2])
        game.xdotool("key", "ctrl+n")
        settled(game, main_id, "the title bar back, the outer rectangle as before",
                lambda _: outer(game, main_id) == first, state=lambda: outer(game, main_id))
    print("Ctrl+N: without the title bar %s; it came back twice to the outer rectangle %s" % (bare, first))

    # Ctrl+S: the statistics window on the main window's outer corner.
    game.xdotool("key", "ctrl+s")
    stats_id = game.wait_for("the statistics window", lambda: game.window_id("Statistica"))
    game.wait_for("the statistics window on the main window's outer corner",
                  lambda: outer(game, stats_id)[:2] == first[:2], state=lambda: outer(game, stats_id))
    subprocess.run(["wmctrl", "-c", "Statistica"], env=game.env, check=True, timeout=10)
    game.gone("Statistica")
    game.wait_focus("Zintar")

    flip_and_exit(game)
    print("PASS: on GNOME's compositor the game ran through XWayland with every place and stacking it asks for")
    return 0


if __name__ == "__main__":
    sys.exit(run(play, stage=MutterDesktop))
