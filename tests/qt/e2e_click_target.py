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

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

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
    are the window manager's. `env` adds to the game's environment."""

    def __init__(self, exe, workdir, env=None):
        self.tmp = tempfile.mkdtemp(prefix="zintar-e2e-")
        self.xvfb = self.wm = self.game = None
        self.xvfb, self.display = start_xvfb(SCREEN)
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
        for p in (self.game, self.wm, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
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
