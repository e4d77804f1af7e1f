"""What every end-to-end test of the game uses, written once: a display
and a window manager to play on (Xvfb with openbox, or a Wayland
compositor's XWayland), the game started on it, screenshots read as
pixels, the windows' places and properties as the X server tells them,
clicks and keys as a player gives them, the pictures the game's windows
show, a private sound server whose null sink is recorded, and a whole game
played to the statistics window.

Each test imports this module and no other test; a test's own checks stay
in its own script. CTest puts this folder and tests/audio/ (the private
PipeWire server) on each such test's Python path (zintar_python_helpers in
tests/CMakeLists.txt); run by hand, a test needs
PYTHONPATH=tests/e2e:tests/audio. Uses xvfb, openbox, wmctrl, xdotool, xprop and xwininfo
(x11-utils) and imagemagick.
"""

import array
import ctypes
import math
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pipewire_server
from pipewire_server import stop

CLIENT_W, CLIENT_H = 641, 526
SCREEN = (1024, 768)
OK_PICTURE = (264 + 22, 64 + 15)  # the centre of the credits window's Ok picture, 44 x 30 at 264, 64
START_PICTURE = (240 + 80, 225 + 27)  # the centre of the start picture, in the client area


# How long a wait for something the game shows may take before the test
# fails. Generous: it only bounds a failure on a loaded machine, since every
# wait returns as soon as its condition holds.
DEADLINE = 30.0


def fail(msg):
    raise AssertionError(msg)


def wait_for(what, check, timeout=DEADLINE, state=None):
    """Polls check() until it gives a true value, and returns that value.
    Fails naming `what` when the deadline passes first; state(), when given,
    tells what was seen instead."""
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            seen = "; seen: %s" % (state(),) if state else ""
            fail("waited %.0f s for %s%s" % (timeout, what, seen))
        time.sleep(0.1)


def die_with_parent():
    """Runs in each child: it is killed when this script dies, however it dies."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def start_xvfb(size):
    """An Xvfb of the given (width, height), on a free display it picks itself
    and tells its number: (process, ":N")."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    os.close(write_fd)
    with os.fdopen(read_fd) as r:
        number = r.readline().strip()
    if not number:
        xvfb.kill()
        xvfb.wait()
        fail("Xvfb did not start")
    return xvfb, ":" + number


class Screen:
    """A screenshot of the whole display, read as RGB triples."""

    def __init__(self, display):
        ppm = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                             check=True, capture_output=True, timeout=20).stdout
        # P6 header: magic, width, height, maxval, each followed by whitespace.
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not ppm[pos:pos + 1].isspace():
                pos += 1
            fields.append(ppm[start:pos])
        if fields[0] != b"P6" or fields[3] != b"255":
            fail("unexpected screenshot format %r" % fields)
        self.w, self.h = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def rgb(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.data[i:i + 3])


def is_black(c, tol=12):
    return max(c) <= tol


def is_blue(c):
    r, g, b = c
    return b >= 120 and b >= r + 60 and b >= g + 30


def is_green_text(c):
    r, g, b = c
    return g >= 140 and r <= 110 and b <= 110


def ok_picture_missing(screen, lx, ly):
    """What is wrong with the Ok picture of the credits window at lx, ly on
    the screen: None once it is painted (nearly half of it is not black)."""
    shown = sum(1 for y in range(ly + 64, ly + 94) for x in range(lx + 264, lx + 308)
                if not is_black(screen.rgb(x, y)))
    return None if shown >= 44 * 30 // 4 else "only %d of its pixels not black" % shown


class Game:
    """The game on its own Xvfb display under openbox, the window manager of
    a player's desktop: frames, title bars and the stacking of modal windows
    are the window manager's. `env` adds to the game's environment; a
    stage derived from this one may ask for another `screen_size`."""

    screen_size = SCREEN

    def __init__(self, exe, workdir, env=None):
        self.tmp = tempfile.mkdtemp(prefix="zintar-e2e-")
        self.xvfb = self.wm = self.game = None
        self.xvfb, self.display = start_xvfb(self.screen_size)
        runtime = os.path.join(self.tmp, "run")
        os.mkdir(runtime, 0o700)
        extra = env or {}
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),  # the switches go here, not to the user's
            "XDG_RUNTIME_DIR": runtime,
            "PULSE_SERVER": "unix:" + os.path.join(self.tmp, "no-audio-server"),
        })
        env.update(extra)
        self.env = env
        self.start_window_manager()
        self.game = subprocess.Popen([exe], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.tmp, "game.log"), "w"),
                                     preexec_fn=die_with_parent)

    def start_window_manager(self):
        """openbox, with its default configuration, up before the game starts.

        The window manager is the test's stage, not what it tests: one that ends
        before it has taken the display is started again, and a failure tells
        what openbox and wmctrl said."""
        if not shutil.which("openbox"):
            fail("openbox is not installed (scripts/setup-deps.sh installs it)")
        log = os.path.join(self.tmp, "openbox.log")
        # Its own cache folder: openbox rewrites a log there as it starts, one per display.
        wm_env = dict(self.env, XDG_CACHE_HOME=os.path.join(self.tmp, "cache"))
        said = ""
        for attempt in range(3):
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=wm_env, stdout=subprocess.DEVNULL,
                                       stderr=open(log, "a"), preexec_fn=die_with_parent)
            end = time.monotonic() + 30
            while time.monotonic() < end and self.wm.poll() is None:
                r = subprocess.run(["wmctrl", "-m"], env=self.env, capture_output=True, text=True, timeout=10)
                said = (r.stdout + r.stderr).strip()
                if r.returncode == 0 and "Openbox" in r.stdout:
                    return
                time.sleep(0.1)
            if self.wm.poll() is None:
                break
            print("openbox ended with status %s before it took the display; starting it again" % self.wm.returncode,
                  file=sys.stderr)
        if self.xvfb.poll() is not None:
            fail("openbox did not start: Xvfb ended with status %s" % self.xvfb.returncode)
        fail("openbox did not start (status %s); wmctrl said %r; openbox's log: %r"
             % (self.wm.poll(), said, open(log).read()[-2000:]))

    def xdotool(self, *args, timeout=15):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True, timeout=timeout).stdout

    def wait_for(self, what, check, timeout=DEADLINE, state=None):
        """wait_for, failing at once when the game ends meanwhile."""
        def running_check():
            self.check_running()
            return check()
        return wait_for(what, running_check, timeout, state)

    def window(self, title, timeout=DEADLINE):
        """The visible window of that title: (x, y, width, height)."""
        return self.geometry(self.wait_for("a visible window %r" % title, lambda: self.window_id(title), timeout))

    def window_id(self, title):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           env=self.env, capture_output=True, text=True, timeout=10)
        ids = r.stdout.split()
        return ids[0] if ids else None

    def focused(self):
        """The window that has the keyboard focus, as the X server tells."""
        return subprocess.run(["xdotool", "getwindowfocus"], env=self.env, capture_output=True, text=True,
                              timeout=10).stdout.strip()

    def wait_focus(self, title):
        """Waits until the visible window of that title has the keyboard focus:
        keys typed from then on go to it."""
        def has_focus():
            wid = self.window_id(title)
            return wid is not None and self.focused() == wid
        self.wait_for("window %r to have the focus" % title, has_focus, state=self.focused)

    def wait_screen(self, what, problem):
        """Takes screenshots until problem(screen) finds nothing wrong (gives
        None), and returns that screenshot; fails with the last problem seen."""
        last = []

        def check():
            screen = self.shot()
            last[:] = [problem(screen)]
            return screen if last[0] is None else None
        return self.wait_for(what, check, state=lambda: last[0] if last else None)

    def geometry(self, wid):
        """A window's place on the screen and size, its frame left out.
        (xwininfo, since xdotool counts a window manager's frame twice.)"""
        out = subprocess.run(["xwininfo", "-id", str(wid)], env=self.env, check=True, capture_output=True,
                             text=True, timeout=10).stdout
        info = {}
        for line in out.splitlines():
            k, _, v = line.strip().partition(":")
            info[k] = v.strip()
        return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]), int(info["Width"]),
                int(info["Height"]))

    def gone(self, title, timeout=DEADLINE):
        self.wait_for("window %r to go" % title, lambda: self.window_id(title) is None, timeout)

    def click(self, x, y):
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def close_credits(self):
        """Closes the credits window that greets the player with a click on
        its Ok picture, once the picture is painted; returns when the main
        window has the focus again."""
        lx, ly, _, _ = self.window("Licensing")
        self.wait_screen("the credits window's Ok picture", lambda s: ok_picture_missing(s, lx, ly))
        self.click(lx + OK_PICTURE[0], ly + OK_PICTURE[1])
        self.gone("Licensing")
        self.wait_focus("Zintar")

    def start_game(self, ox, oy):
        """Starts a game with a click on the start picture of the client area at ox, oy."""
        self.click(ox + START_PICTURE[0], oy + START_PICTURE[1])

    def shot(self):
        return Screen(self.display)

    def save_shot(self, path, box):
        x, y, w, h = box
        subprocess.run(["import", "-display", self.display, "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                        "+repage", path], check=True, timeout=20)

    def check_running(self):
        """Fails when the game has ended on its own."""
        if self.game.poll() is not None:
            fail("the game ended with status %s" % self.game.returncode)

    def report_failure(self, error):
        """Prints the failure and the end of the game's log; returns the test's exit status."""
        print("FAIL: %s" % error, file=sys.stderr)
        log = os.path.join(self.tmp, "game.log")
        if os.path.exists(log):
            sys.stderr.write(open(log).read()[-2000:])
        return 1

    def close(self):
        stop(self.game, self.wm, self.xvfb)
        shutil.rmtree(self.tmp, ignore_errors=True)


def blue_target(screen, ox, oy):
    """The centre of the biggest blue patch in the playing field, or None."""
    seen = set()
    best = None
    # Seeds on a 6-pixel grid, floods on the 2-pixel grid it is part of: a
    # patch worth clicking covers a seed, and a look at the screen stays
    # cheap on a loaded machine.
    for y in range(oy, oy + CLIENT_H, 6):
        for x in range(ox, ox + CLIENT_W, 6):
            if (x, y) in seen or not is_blue(screen.rgb(x, y)):
                continue
            # Flood the patch on the same 2-pixel grid.
            stack, patch = [(x, y)], []
            seen.add((x, y))
            while stack:
                px, py = stack.pop()
                patch.append((px, py))
                for nx, ny in ((px + 2, py), (px - 2, py), (px, py + 2), (px, py - 2)):
                    if (nx, ny) in seen or not (ox <= nx < ox + CLIENT_W and oy <= ny < oy + CLIENT_H):
                        continue
                    if is_blue(screen.rgb(nx, ny)):
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if not best or len(patch) > len(best):
                best = patch
    if not best or len(best) < 6:
        return None
    xs = [p[0] for p in best]
    ys = [p[1] for p in best]
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2, len(best)


def label_pixels(screen, ox, oy):
    """The green text pixels of the score label's area."""
    return frozenset((x, y) for y in range(oy + 498, oy + 515) for x in range(ox + 132, ox + 175)
                     if is_green_text(screen.rgb(x, y)))


def hit_a_target(game, ox, oy, before):
    """Clicks the targets it finds on screenshots of the client area at ox, oy
    until the score label differs from its pixels `before`: a click landed on
    a target. Returns the screenshot that shows the changed label."""
    def hit():
        screen = game.shot()
        if label_pixels(screen, ox, oy) != before:
            return screen
        target = blue_target(screen, ox, oy)
        if target:
            print("target at %d,%d (%d samples), clicking" % target)
            game.click(target[0], target[1])
        return None
    # Each look costs a screenshot and a scan, seconds apiece on a loaded
    # machine, and many clicks come too late for their target.
    return game.wait_for("a click on a target to change the score label", hit, timeout=3 * DEADLINE)


def run(play, takes_shots=True, stage=Game):
    """An end-to-end test's command line, ZINTAR WORKDIR [SHOTS_DIR]: runs
    play(game, shots_dir) on a fresh game and display, always ends them, and
    returns the test's exit status. `stage` is the class that starts the
    game on its desktop: Game, or one derived from it."""
    if len(sys.argv) not in ((3, 4) if takes_shots else (3,)):
        print(sys.modules["__main__"].__doc__, file=sys.stderr)
        return 2
    shots = sys.argv[3] if len(sys.argv) == 4 else None
    # A time-out of the test runner ends the game and its display too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    game = stage(sys.argv[1], sys.argv[2])
    try:
        return play(game, shots)
    except (AssertionError, subprocess.SubprocessError, OSError, ValueError) as e:
        return game.report_failure(e)
    finally:
        game.close()


def frame_problem(screen, ox, oy, scale=1.0):
    """What is wrong with the frame pieces and the field of the client area
    at ox, oy, on a screen at that scale; None when nothing is."""
    # Inside the top-left beam, the bottom-right corner and the name plate.
    for name, (cx, cy) in {"Image4": (100, 10), "Image8": (600, 480), "Image2": (490, 40)}.items():
        c = screen.rgb(ox + int(cx * scale), oy + int(cy * scale))
        if is_black(c):
            return "%s at client %d,%d is black" % (name, cx, cy)
    # The field, where no frame piece and no target can be.
    for cx, cy in ((620, 200), (605, 300), (300, 5)):
        c = screen.rgb(ox + int(cx * scale), oy + int(cy * scale))
        if not is_black(c):
            return "the field at client %d,%d is not black: %s" % (cx, cy, c)
    return None


def check_frame(screen, ox, oy, scale=1.0):
    problem = frame_problem(screen, ox, oy, scale)
    if problem:
        fail(problem)


def wait_main_window(game, ox, oy):
    """Waits until the main window with its client area at ox, oy shows its
    frame, the start picture and the score, painted again where the credits
    window stood; returns that screenshot."""
    def problem(screen):
        if is_black(screen.rgb(ox + START_PICTURE[0], oy + START_PICTURE[1])):
            return "the start picture is not shown"
        if not label_pixels(screen, ox, oy):
            return "the score label shows no green text"
        return frame_problem(screen, ox, oy)
    return game.wait_screen("the main window ready for a game", problem)


# The X server's view of the windows.

def xprop(game, wid, prop):
    """A property of the window wid (of the root window when wid is None), as xprop prints it."""
    where = ["-root"] if wid is None else ["-id", str(wid)]
    return subprocess.run(["xprop", *where, prop], env=game.env, check=True, capture_output=True, text=True,
                          timeout=10).stdout


def frame_extents(game, wid):
    """The window manager's frame around a window: left, right, top, bottom."""
    out = xprop(game, wid, "_NET_FRAME_EXTENTS")
    if "=" not in out:
        return (0, 0, 0, 0)
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


def outer(game, wid):
    """The window's rectangle with its frame, as the player sees it."""
    x, y, w, h = game.geometry(wid)
    left, right, top, bottom = frame_extents(game, wid)
    return (x - left, y - top, w + left + right, h + top + bottom)


def stacking(game):
    """The program's windows from bottom to top, as the window manager stacks them."""
    out = xprop(game, None, "_NET_CLIENT_LIST_STACKING")
    return [int(v.strip(), 16) for v in out.split("#", 1)[1].split(",")] if "#" in out else []


def active(game):
    out = xprop(game, None, "_NET_ACTIVE_WINDOW")
    return int(out.split("#", 1)[1].split(",")[0].strip(), 16)


def key(game, keys, to=None):
    """Presses keys (xdotool's names, "ctrl+m"); when `to` names a window,
    once that window has the keyboard focus."""
    if to:
        game.wait_focus(to)
    game.xdotool("key", "--clearmodifiers", keys)


def settings(game):
    """The switches the game saved in its settings file, by name."""
    path = os.path.join(game.env["XDG_CONFIG_HOME"], "Kovamo soft", "Zintar.ini")
    if not os.path.exists(path):
        return {}
    return dict(line.strip().split("=", 1) for line in open(path, encoding="utf-8") if "=" in line)


# What the game's windows show.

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


# A whole game, played to the statistics window.

STATISTICS_TABS = ["main", "action-sec", "Capturing", "Reaction", "Help"]
# A whole game offers 288 appearances; on an idle machine this player,
# who clicks what he sees, catches over a hundred. Each look at the screen
# costs a screenshot and a scan, which on a heavily loaded machine take
# seconds (4 hits of 28 clicks with both cores busy and two tests running):
# the suite runs it with the cores its own.
MIN_SCORE_CHANGES = 20
# How long the player goes on clicking before the test fails for want of
# a statistics window: well beyond a whole game (under three minutes).
WHOLE_GAME_DEADLINE = 300.0

def play_to_statistics(game, shots, shot_prefix=""):
    """Closes the credits, starts a game and clicks the targets it finds, as
    a player would, until the game's own end brings the statistics window
    "Statistica"; checks that the clicks landed (the score label changed
    again and again), that the window opened with its top-left corner on
    the main window's, and that each of its five tabs shows something
    different. With `shots`, each tab is saved there as
    SHOT_PREFIXstatistics-N-NAME.png."""
    mx, my, mw, mh = game.window("Zintar", timeout=2 * DEADLINE)
    ox, oy = mx, my + mh - CLIENT_H
    game.close_credits()
    # Every change of the score label is at least one hit: the label
    # only changes when a click lands on a target.
    last = label_pixels(wait_main_window(game, ox, oy), ox, oy)
    game.start_game(ox, oy)
    clicks = changes = 0

    def play_on():
        """One look at the screen and a click on the target seen; the
        statistics window's id once the game has ended in it."""
        nonlocal last, clicks, changes
        wid = game.window_id("Statistica")
        if wid:
            return wid
        screen = game.shot()
        label = label_pixels(screen, ox, oy)
        if label != last:
            changes += 1
            last = label
        target = blue_target(screen, ox, oy)
        if target:
            game.click(target[0], target[1])
            clicks += 1
        return None
    game.wait_for("the game to end in the statistics window", play_on, timeout=WHOLE_GAME_DEADLINE)
    print("clicked %d targets; the score label changed %d times" % (clicks, changes))
    if changes < MIN_SCORE_CHANGES:
        fail("only %d of %d clicks changed the score label: the clicks did not land" % (changes, clicks))
    sx, sy, sw, sh = game.window("Statistica")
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
    for i, name in enumerate(STATISTICS_TABS):
        if i:
            game.xdotool("key", "Right")
            seen.append(game.wait_for("tab %s to show what no earlier tab showed" % name, settled_new_page))
        if shots:
            game.save_shot(os.path.join(shots, "%sstatistics-%d-%s.png" % (shot_prefix, i + 1, name)),
                           (sx, sy, sw, sh))
    print("PASS: the game ended in the statistics window with five different tabs")
    return 0


# A Wayland desktop, where the game runs through XWayland.

SOCKET = "wayland-zintar"  # in the test's own runtime folder, so no other session has it
SWITCHES = ("SoundFon", "SoundCaptured", "SoundMiss", "SoundReward", "BendForm")


class XWaylandDesktop(Game):
    """The game on a Wayland session, through that session's XWayland.

    `display` is the Xvfb display that shows the compositor's output
    (screenshots, clicks and keys go there); `env` is the game's
    environment, whose DISPLAY is XWayland's (window look-ups go there).
    A compositor's stage starts it in start_desktop(), which sets
    `runtime`, `xwayland`, `compositor_logs` and `xwayland_env` (what
    else an X client of that XWayland needs)."""

    def __init__(self, exe, workdir, env=None):
        self.tmp = tempfile.mkdtemp(prefix="zintar-e2e-wayland-")
        self.xvfb = self.wm = self.game = None
        self.compositor_logs, self.xwayland_env = [], {}
        try:
            self.start_desktop()
            self.launch_game(exe, workdir, env or {})
        except BaseException:
            self.close()
            raise

    def start_desktop(self):
        raise NotImplementedError

    def launch_game(self, exe, workdir, extra):
        env = {k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM"}
        env.update({
            "WAYLAND_DISPLAY": SOCKET,
            "DISPLAY": self.xwayland,
            "XDG_SESSION_TYPE": "wayland",
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),  # the switches go here, not to the user's
            "PULSE_SERVER": "unix:" + os.path.join(self.tmp, "no-audio-server"),
        })
        env.update(self.xwayland_env)
        env.update(extra)
        self.env = env
        self.game = subprocess.Popen([exe], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.tmp, "game.log"), "w"),
                                     preexec_fn=die_with_parent)

    @staticmethod
    def read(path):
        try:
            with open(path, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def log_tail(self, path, size=2000):
        return self.read(path)[-size:]

    @staticmethod
    def geometry_on(env, wid):
        out = subprocess.run(["xwininfo", "-id", str(wid)], env=env, check=True, capture_output=True, text=True,
                             timeout=10).stdout
        info = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return tuple(int(info[k].strip()) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                                                    "Height"))

    def xdotool(self, *args, timeout=15):
        """Input as a player gives it: to the compositor's screen, which passes it on."""
        return subprocess.run(["xdotool", *args], env=self.input_env, check=True, capture_output=True,
                              text=True, timeout=timeout).stdout

    def report_failure(self, error):
        status = super().report_failure(error)
        for what, path in self.compositor_logs:
            sys.stderr.write("\n--- %s:\n%s" % (what, self.log_tail(path)))
        return status


def on_xwayland(game):
    """The game chose XWayland: its main window is an X client there, of
    the game's own process. Returns the main window's id."""
    main_id = game.wait_for("the main window, an X client of XWayland", lambda: game.window_id("Zintar"))
    pid = re.search(r"= (\d+)", xprop(game, main_id, "_NET_WM_PID"))
    if not pid or int(pid.group(1)) != game.game.pid:
        fail("the main window belongs to process %s, not to the game's %d" % (pid and pid.group(1), game.game.pid))
    return main_id


def placed(game, title, problem):
    """The window of that title once weston shows it where XWayland says it
    is: a window is mapped first and placed by the shell a moment later.
    problem(screen, box) tells what is wrong with the window at box on the
    screenshot, None when nothing is."""
    last = []

    def check():
        box = game.window(title)
        last[:] = [box, problem(game.shot(), box)]
        return box if last[1] is None else None
    return game.wait_for("the %s window painted where XWayland places it" % title, check,
                         state=lambda: last and "%s at %s" % (last[1], last[0]))


def flip_and_exit(game):
    """Ctrl+B flips "прозрачность", Ctrl+X ends the game, which saves the
    five switches: BendForm on, the sounds off."""
    game.xdotool("key", "ctrl+b")
    game.xdotool("key", "ctrl+x")
    status = wait_for("the game to end after Ctrl+X", lambda: game.game.poll() is not None and [game.game.returncode])
    if status != [0]:
        fail("the game ended with status %s" % status[0])
    saved = settings(game)
    want_saved = {name: "1" if name == "BendForm" else "0" for name in SWITCHES}
    if {name: saved.get(name) for name in SWITCHES} != want_saved:
        fail("the settings file holds %s, not %s" % (saved, want_saved))


# A private sound server.

RATE = 44100
PIPEWIRE_SERVER = pipewire_server.__file__


class SoundServer:
    """A private sound server with a null sink, and a recording of its monitor.
    `kind` is "pulseaudio" or "pipewire"."""

    def __init__(self, tmp, kind):
        self.tmp, self.kind = tmp, kind
        self.runtime = os.path.join(tmp, "sound-runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = os.path.join(self.runtime, "pulse", "native")
        self.env = {"XDG_RUNTIME_DIR": self.runtime, "PULSE_SERVER": "unix:" + self.socket}
        self.server = self.recorder = None
        self.starts = 0
        self.start()

    def start(self):
        """Starts the server on the private runtime folder, and a recording
        of its null sink from silence."""
        self.starts += 1
        self.raw = os.path.join(self.tmp, "rec-%d.raw" % self.starts)
        self.read, self.best = 0, 0.0  # samples of the recording looked at, and the loudest of them
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        env.pop("PULSE_SERVER", None)
        if self.kind == "pulseaudio":
            self.server = subprocess.Popen(
                ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1",
                 "--load=module-null-sink sink_name=nullsink", "--load=module-native-protocol-unix"],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
            wait_for("pulseaudio to start", lambda: os.path.exists(self.socket) or self.server.poll() is not None)
            if self.server.poll() is not None:
                fail("pulseaudio ended with status %s" % self.server.returncode)
        else:
            # The server says "ready" once a tone played to its default sink
            # is heard on the null sink's monitor, or why it did not start.
            self.server = subprocess.Popen([sys.executable, PIPEWIRE_SERVER, self.runtime], env=env,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                           preexec_fn=die_with_parent)
            ready, _, _ = select.select([self.server.stdout], [], [], 30)
            if not ready or self.server.stdout.readline() != "ready\n":
                self.close()
                fail(self.server.stderr.read().strip() or "the PipeWire server did not start within 30 s")
        self.recorder = subprocess.Popen(
            ["parec", "-d", "nullsink.monitor", "--format=s16le", "--rate=%d" % RATE, "--channels=2",
             "--latency-msec=20"], env=dict(env, **self.env), stdout=open(self.raw, "wb"),
            stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)

    def restart(self, gone_for=1.0):
        """The server goes, as a sound server a player restarts, and comes
        back on the same socket after `gone_for` seconds."""
        self.close()
        if os.path.exists(self.socket):
            os.unlink(self.socket)  # the server has ended: no client may still reach it there
        time.sleep(gone_for)
        self.start()

    def loudest(self):
        """The loudest 20 ms of the recording so far, as an RMS level of
        0..32767, and the seconds recorded. Reads only what came since the
        last call."""
        window = RATE // 50 * 2  # samples of 20 ms, both channels
        with open(self.raw, "rb") as f:
            f.seek(self.read * 2)
            raw = f.read()
        data = array.array("h")
        data.frombytes(raw[:len(raw) // (window * 2) * window * 2])
        for start in range(0, len(data), window):
            chunk = data[start:start + window]
            self.best = max(self.best, math.sqrt(sum(s * s for s in chunk) / window))
        self.read += len(data)
        return self.best, self.read / 2 / RATE

    def close(self):
        stop(self.recorder, self.server, timeout=15)  # PipeWire's stack stops its servers one by one
