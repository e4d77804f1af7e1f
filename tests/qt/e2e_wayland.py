#!/usr/bin/env python3
"""The real game on a Wayland desktop, where it runs through XWayland.

The desktop is weston (Debian's weston 10: its desktop shell and its X
window manager) with XWayland, on a private XDG_RUNTIME_DIR and its own
Wayland socket. The game starts with that session's WAYLAND_DISPLAY and
DISPLAY, XDG_SESSION_TYPE=wayland and no QT_QPA_PLATFORM, as a player's
desktop starts it, and the test checks:

- the game chose XWayland: its main window is an X client of XWayland
  whose _NET_WM_PID is the game's process;
- a click on the credits window's Ok picture closes it;
- a game started with a click on the start picture, and a click on a
  target found on a screenshot changes the score label;
- F1 opens the about window 170 pixels right of and 200 below the main
  window's outer corner (the corner of the frame weston draws), painted
  over the main window, asking for its opacity of 220 of 255
  (_NET_WM_WINDOW_OPACITY); a click on its cat closes it. Shown again, it
  asks for the same place;
- Ctrl+S lays the statistics window's frame on the main window's; a click
  on weston's close box closes it;
- Ctrl+B flips "прозрачность" and Ctrl+X ends the game, which saves the
  five switches in its settings file.

What weston's X window manager does differently, and the test does not
hold against the game: it frames each window in an X window of its own
with an invisible 32-pixel shadow margin and sets no _NET_FRAME_EXTENTS;
it draws every window opaque, whatever opacity the window asks for; it
maps a window shown again 32 pixels up and left of where it last was,
whatever place the window asks for (the test prints both); and a click on
the main window raises it over a window shown modally. e2e_gnome.py
holds the game to its places and to the stacking of its modal windows on
GNOME's compositor, whose X window manager keeps them.

weston runs on the x11 backend, in a window of its own Xvfb display, with
the pixman renderer (no GPU needed). Its headless backend has no seat:
XWayland then has no pointer or keyboard, no click or key reaches an X
client, and Xwayland 22.1 ends at the first pointer warp. Xvfb here is
only weston's screen and input devices: the test clicks and types there as
a player does on his hardware, weston passes the input through its seat
to XWayland, and screenshots of Xvfb show what weston composes. weston's
output fills Xvfb from its corner at scale 1, so one pixel of the Wayland
desktop is one pixel of Xvfb and of XWayland.

usage: e2e_wayland.py ZINTAR WORKDIR [SHOTS_DIR]

With SHOTS_DIR the desktop is saved there as wayland-game.png during the
game and wayland-about.png with the about window. Uses weston, xwayland,
xvfb, xdotool, xprop and xwininfo (x11-utils) and imagemagick; exits
non-zero on any failure and always ends its game, compositor and displays.
"""

import os
import re
import subprocess
import sys

from zintar_e2e import (CLIENT_H, DEADLINE, OK_PICTURE, SCREEN, SOCKET, XWaylandDesktop,
                        about_problem, die_with_parent, fail, flip_and_exit, frame_problem,
                        green_pixels, hit_a_target, is_black, label_pixels, ok_picture_missing,
                        on_xwayland, placed, run, start_xvfb, wait_for, wait_main_window, xprop)

# Xvfb has a strip below weston's output where the pointer leaves weston's
# window: weston's x11 backend takes the pointer's place from the X server
# only when the pointer enters its window, and moves it by the differences
# of later motions.
XVFB_SCREEN = (SCREEN[0], SCREEN[1] + 32)
OUTSIDE = (SCREEN[0] // 2, SCREEN[1] + 16)
CLOSE_BOX_FROM_RIGHT = 20  # the middle of weston's close box, from the right edge of its frame


class WestonDesktop(XWaylandDesktop):
    """weston with XWayland, on its x11 backend in a window of Xvfb."""

    def start_desktop(self):
        self.xvfb, self.display = start_xvfb(XVFB_SCREEN)
        self.runtime = os.path.join(self.tmp, "run")
        os.mkdir(self.runtime, 0o700)
        self.weston_log = os.path.join(self.tmp, "weston.log")
        self.compositor_logs = [("weston's log", self.weston_log),
                                ("weston's and XWayland's output", os.path.join(self.tmp, "weston.out"))]
        wm_env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
        wm_env.update({"DISPLAY": self.display, "XDG_RUNTIME_DIR": self.runtime})
        self.input_env = dict(wm_env)
        # No configuration file, no screen lock or fade when idle.
        self.wm = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", "--socket=" + SOCKET,
             "--no-config", "--idle-time=0", "--log=" + self.weston_log,
             "--width=%d" % SCREEN[0], "--height=%d" % SCREEN[1]],
            env=wm_env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.tmp, "weston.out"), "w"),
            preexec_fn=die_with_parent)

        def xwayland_display():
            if self.wm.poll() is not None:
                fail("weston ended with status %s: %s" % (self.wm.returncode, self.log_tail(self.weston_log)))
            found = re.search(r"xserver listening on display (:\d+)", self.read(self.weston_log))
            return found and os.path.exists(os.path.join(self.runtime, SOCKET)) and found.group(1)
        self.xwayland = wait_for("weston's Wayland socket and XWayland's display", xwayland_display,
                                 timeout=2 * DEADLINE)
        # weston starts XWayland for its first X client and then connects its
        # window manager: this client starts it, so that the game finds it
        # ready and every later look-up is quick.
        subprocess.Popen(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=dict(wm_env, DISPLAY=self.xwayland),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)

        def window_manager_ready():
            if self.wm.poll() is not None:
                fail("weston ended with status %s: %s" % (self.wm.returncode, self.log_tail(self.weston_log)))
            return "created wm" in self.read(self.weston_log)
        wait_for("XWayland and weston's X window manager", window_manager_ready, timeout=2 * DEADLINE)

        def output_window():
            r = subprocess.run(["xdotool", "search", "--class", "^Weston Compositor$"], env=self.input_env,
                               capture_output=True, text=True, timeout=10)
            return r.stdout.split()[0] if r.stdout.split() else None
        # One pixel of the desktop is one pixel of Xvfb only while weston's
        # output window lies on Xvfb from its corner at scale 1.
        out = self.geometry_on(self.input_env, wait_for("weston's output window", output_window))
        if out != (0, 0) + SCREEN:
            fail("weston's output is at %s on Xvfb, not at 0,0 %dx%d" % ((out,) + SCREEN))

    def click(self, x, y):
        """A click at x, y on the desktop. The pointer comes from outside
        weston's window, so that weston takes its place whatever it made of
        earlier motions."""
        self.xdotool("mousemove", str(OUTSIDE[0]), str(OUTSIDE[1]), "mousemove", str(x), str(y), "click", "1")


def frame_window(game, wid):
    """The window weston's X window manager framed a client window in: its
    place and size, shadow included."""
    out = subprocess.run(["xwininfo", "-id", str(wid), "-tree"], env=game.env, check=True, capture_output=True,
                         text=True, timeout=10).stdout
    parent = re.search(r"Parent window id: (0x[0-9a-f]+)", out)
    if not parent:
        fail("window %s has no parent: %r" % (wid, out))
    return game.geometry(parent.group(1))


def requested_place(game, wid):
    """Where the game asked for the window (its user-specified position)."""
    found = re.search(r"user specified location: (-?\d+), (-?\d+)", xprop(game, wid, "WM_NORMAL_HINTS"))
    return (int(found.group(1)), int(found.group(2))) if found else None


def credits_problem(screen, box):
    lx, ly, _, _ = box
    if green_pixels(screen, lx + 8, ly + 8, 249, 89) < 200:
        return "the credits window shows no green text"
    if not is_black(screen.rgb(lx + 300, ly + 20)):
        return "the credits window's background is not black"
    return ok_picture_missing(screen, lx, ly)


def changed(before, after, box):
    """The share of the pixels in box that differ between two screenshots."""
    x0, y0, w, h = box
    differ = sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2)
                 if before.rgb(x, y) != after.rgb(x, y))
    return differ / (((w + 1) // 2) * ((h + 1) // 2))


def play(game, shots):
    main_id = on_xwayland(game)

    # The credits window greets the player. Both windows are painted on one
    # screenshot once weston has mapped the main window and stacked the
    # credits over it.
    def main_and_credits_problem(screen, box):
        main = game.window("Zintar")
        return credits_problem(screen, box) or frame_problem(screen, main[0], main[1] + main[3] - CLIENT_H)
    credits = placed(game, "Licensing", main_and_credits_problem)
    # weston frames every window in a window of its own with an invisible
    # shadow margin; a borderless window has the margin alone, which tells
    # its size.
    cf = frame_window(game, game.window_id("Licensing"))
    shadow = (cf[2] - credits[2]) // 2
    if (cf[0] + shadow, cf[1] + shadow, cf[3] - 2 * shadow) != (credits[0], credits[1], credits[3]):
        fail("the credits window %s is not in the middle of its frame window %s" % (credits, cf))
    mx, my, mw, mh = game.window("Zintar")
    mf = frame_window(game, main_id)
    corner = (mf[0] + shadow, mf[1] + shadow)  # the main window's outer corner, as weston draws its frame
    print("main window: client %d,%d %dx%d; frame window %s, shadow %d; outer corner %d,%d (asked for %s); "
          "frame: left %d, title bar %d" % (mx, my, mw, mh, mf, shadow, corner[0], corner[1],
                                            requested_place(game, main_id), mx - corner[0], my - corner[1]))
    print("credits window %d,%d %dx%d" % credits)
    game.click(credits[0] + OK_PICTURE[0], credits[1] + OK_PICTURE[1])
    game.gone("Licensing")
    game.wait_focus("Zintar")

    # A game with a hit.
    ox, oy = mx, my + mh - CLIENT_H  # the client area sits below the menu bar
    zero = label_pixels(wait_main_window(game, ox, oy), ox, oy)
    game.start_game(ox, oy)
    hit = hit_a_target(game, ox, oy, zero)
    if not label_pixels(hit, ox, oy):
        fail("the score label shows no green text after the hit")
    if shots:
        game.save_shot(os.path.join(shots, "wayland-game.png"), (0, 0) + SCREEN)
    print("a click on a target changed the score label")

    # F1: the about window at +170,+200 from the main window's outer
    # corner, painted over the main window, asking for its opacity.
    want = (corner[0] + 170, corner[1] + 200)
    game.xdotool("key", "F1")
    about = placed(game, "О нас", lambda s, box: about_problem(s, box[0], box[1]))
    about_id = game.window_id("О нас")
    print("about window %d,%d %dx%d, at +%d,+%d from the main window's outer corner"
          % (about + (about[0] - corner[0], about[1] - corner[1])))
    if about[2:] != (224, 170):
        fail("the about window is %dx%d" % about[2:])
    if about[:2] != want:
        fail("the about window is at %d,%d, not at %d,%d" % (about[:2] + want))
    opacity = re.search(r"= (\d+)", xprop(game, about_id, "_NET_WM_WINDOW_OPACITY"))
    if not opacity or int(opacity.group(1)) != round(0xFFFFFFFF * 220 / 255):
        fail("the about window asks for opacity %s, not 220 of 255" % (opacity and opacity.group(1)))
    if shots:
        game.save_shot(os.path.join(shots, "wayland-about.png"), (0, 0) + SCREEN)
    game.click(about[0] + 48, about[1] + 56)  # the cat
    game.gone("О нас")
    game.wait_focus("Zintar")

    # Shown again, the about window asks for the same place; weston's
    # window manager maps a window shown again 32 pixels up and left of its
    # last place, which the game cannot change.
    game.xdotool("key", "F1")
    again = placed(game, "О нас", lambda s, box: about_problem(s, box[0], box[1]))
    asked = requested_place(game, about_id)
    print("about window shown again: asked for %s, shown at %d,%d" % (asked, again[0], again[1]))
    if asked != want:
        fail("the about window, shown again, asks for %s, not %d,%d" % ((asked,) + want))
    game.click(again[0] + 48, again[1] + 56)
    game.gone("О нас")
    game.wait_focus("Zintar")

    # Ctrl+S: the statistics window laid over the main window, its frame
    # where the main window's frame is. Closed with its close box.
    before = game.shot()
    game.xdotool("key", "ctrl+s")
    stats_id = game.wait_for("the statistics window", lambda: game.window_id("Statistica"))
    sf = game.wait_for("the statistics window framed over the main window",
                       lambda: frame_window(game, stats_id)[:2] == mf[:2] and frame_window(game, stats_id),
                       state=lambda: (frame_window(game, stats_id), mf))
    print("statistics window %d,%d %dx%d, frame window %s, asked for %s"
          % (game.window("Statistica") + (sf, requested_place(game, stats_id))))
    # weston draws the close box 20 pixels left of the frame's right edge,
    # in the middle of the title bar.
    # weston places the frame window before it shows the window: wait until
    # the window's tab bar covers the main window's menu bar, where no
    # target of the game under way comes.
    sx, sy, sw, _ = game.window("Statistica")
    game.wait_for("the statistics window painted", lambda: changed(before, game.shot(), (sx, sy, sw, 20)) > 0.5)
    title_bar = my - corner[1]
    game.click(sf[0] + sf[2] - shadow - CLOSE_BOX_FROM_RIGHT, sf[1] + shadow + title_bar // 2)
    game.gone("Statistica")
    game.wait_focus("Zintar")

    flip_and_exit(game)
    print("PASS: the game ran through XWayland on weston: credits, a hit, the about and statistics windows, "
          "the switches saved")
    return 0


if __name__ == "__main__":
    sys.exit(run(play, stage=WestonDesktop))
