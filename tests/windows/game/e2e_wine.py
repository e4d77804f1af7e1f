#!/usr/bin/env python3
"""The Windows game, zintar.exe, played under wine as a player plays it.

  e2e_wine.py play GAME_DIR [SHOTS_DIR]
      Two runs of the game from an unrelated folder, in a wine prefix of
      the test's own, under Xvfb and openbox, with a private PulseAudio
      server (wine's own PulseAudio driver takes the game's WASAPI stream to
      its null sink). The first run closes the credits, starts a game, hits
      a target (the score changes) and hears the hit sound on the sink; then
      Ctrl+M hides the menu bar, Ctrl+N the title bar, F1 opens the about
      window at its place, Ctrl+B switches the transparency on, and "Выход"
      (Ctrl+X) ends the game. `wine reg query` then finds the five switches
      under HKEY_CURRENT_USER\\Software\\Kovamo soft\\Zintar; a second run
      loads and saves them again unchanged; a switch stored as text makes
      the error box show at start-up, and that run stores all five as
      integers again.
  e2e_wine.py installer BUILD_DIR
      The installer CPack makes (NSIS) run silently under wine, as a user
      without administrator rights: the game lands in
      %LOCALAPPDATA%\\Programs\\Zintar with a Start-menu entry and an entry
      under the installed programs; started from an unrelated folder it
      plays a hit sound; its uninstaller, run silently, leaves nothing of it
      behind (files, entry, registry keys).
  e2e_wine.py sound-server GAME_DIR
      The sound server goes in the middle of a game and comes back, as a
      restarted sound server does on a player's desktop: the game plays on,
      says once on standard error that sound is lost and once that it is
      back, and a hit after the server's return is heard on its sink; the
      same two lines are in its log file, %LOCALAPPDATA%\\Zintar\\zintar.log,
      where a Windows player, who has no standard error, finds them.
  e2e_wine.py end-session GAME_DIR
      The session ends while the game runs (wineboot --end-session sends
      the end-of-session messages a logout sends): a switch changed in that
      run is stored, and the game is gone.
  e2e_wine.py registry GAME_DIR
      What a player or a tool can leave under the game's key: a 64-bit
      value, a missing value, a key with only its default value and an
      empty key, each met with its message
      (read from the error box through the clipboard) or none, and each
      mended by the save at the end of that run.
  e2e_wine.py statistics GAME_DIR [SHOTS_DIR]
      A whole game played to the statistics window (as e2e_statistics.py
      plays the Linux game), with the window's tabs saved to SHOTS_DIR.

GAME_DIR is the game's folder as it is installed or unzipped (zintar.exe,
its DLLs, platforms/, sound/). With SHOTS_DIR the screenshots are saved
there, named windows-*.png.
"""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
from zintar_e2e import (CLIENT_H, CLIENT_W, Game, SoundServer, check_about, fail, frame_extents,
                        hit_a_target, key, label_pixels, outer, play_to_statistics, wait_for)

KEY = r"HKEY_CURRENT_USER\Software\Kovamo soft\Zintar"
SWITCHES = ["SoundFon", "SoundCaptured", "SoundMiss", "SoundReward", "BendForm"]


def find_wine():
    for name in ("wine", "wine64", "wine-stable"):
        if shutil.which(name):
            return shutil.which(name)
    fail("wine is not installed (scripts/setup-deps.sh installs it)")


class Wine:
    """A wine prefix of the test's own, booted once, its server kept up for
    the test's runs; and the command that starts the game in it."""

    def __init__(self, tmp, game_dir):
        self.wine = find_wine()
        self.prefix = os.path.join(tmp, "prefix")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEARCH="win64", WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        for k in ("DISPLAY", "WAYLAND_DISPLAY"):
            self.env.pop(k, None)
        started = time.monotonic()
        subprocess.run([self.wine, "wineboot", "--init"], env=self.env, check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.settle()
        print("wine prefix made in %.1f s" % (time.monotonic() - started))
        self.launcher = os.path.join(tmp, "zintar-under-wine")
        if game_dir:
            self.point_at(game_dir)

    def point_at(self, game_dir):
        """The game as one program: a script that starts GAME_DIR's zintar.exe
        in this prefix, for the harness, which starts a program by its path."""
        with open(self.launcher, "w") as f:
            f.write("#!/bin/sh\n")
            for k in ("WINEPREFIX", "WINEARCH", "WINEDEBUG", "WINEDLLOVERRIDES"):
                f.write("export %s='%s'\n" % (k, self.env[k]))
            f.write("exec '%s' '%s'\n" % (self.wine, os.path.join(game_dir, "zintar.exe")))
        os.chmod(self.launcher, 0o755)

    def settle(self):
        """Waits for the wine server started without a display to end, so that
        the game's run starts one of its own with the game's display: wine
        binds a prefix's desktop to the display of the server's first
        window."""
        subprocess.run([self.server(), "-w"], env=self.env, capture_output=True, timeout=120)

    def server(self):
        return shutil.which("wineserver") or "/usr/lib/wine/wineserver"

    def reg(self, *args):
        r = subprocess.run([self.wine, "reg", *args], env=self.env, capture_output=True, text=True, timeout=120)
        self.settle()
        return r.returncode, r.stdout

    def switches(self):
        """The switches stored in the registry, by name: (type, value)."""
        code, out = self.reg("query", KEY)
        if code != 0:
            return {}
        found = {}
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 3 and parts[0] in SWITCHES:
                found[parts[0]] = (parts[1], int(parts[2], 16))
        return found

    def store(self, values):
        for name, value in values.items():
            code, out = self.reg("add", KEY, "/v", name, "/t", "REG_DWORD", "/d", str(value), "/f")
            if code != 0:
                fail("wine reg add %s failed: %s" % (name, out))

    def store_text(self, name, text):
        code, out = self.reg("add", KEY, "/v", name, "/t", "REG_SZ", "/d", text, "/f")
        if code != 0:
            fail("wine reg add %s failed: %s" % (name, out))

    def store_qword(self, name, value):
        code, out = self.reg("add", KEY, "/v", name, "/t", "REG_QWORD", "/d", str(value), "/f")
        if code != 0:
            fail("wine reg add %s failed: %s" % (name, out))

    def delete_value(self, name):
        code, out = self.reg("delete", KEY, "/v", name, "/f")
        if code != 0:
            fail("wine reg delete %s failed: %s" % (name, out))

    def bare_key(self):
        """The key with no switch in it, as `reg add KEY` leaves it: only its
        default value, an empty text."""
        self.reg("delete", KEY, "/f")
        code, out = self.reg("add", KEY, "/f")
        if code != 0 or self.reg("query", KEY)[0] != 0:
            fail("wine reg add %s failed: %s" % (KEY, out))

    def empty_key(self, tmp):
        """The key with no value at all, not even its default one, as a
        registry file imported with `reg import` leaves it."""
        self.reg("delete", KEY, "/f")
        path = os.path.join(tmp, "empty-key.reg")
        with open(path, "w", newline="\r\n") as f:
            f.write("REGEDIT4\n\n[%s]\n\n" % KEY)
        code, out = self.reg("import", "Z:" + path.replace("/", "\\"))
        listed = self.reg("query", KEY)
        if code != 0 or listed[0] != 0 or "REG_" in listed[1]:
            fail("wine reg import of an empty key gave %s: %s; the key holds %r" % (code, out, listed[1]))

    def close(self):
        subprocess.run([self.server(), "-k"], env=self.env, capture_output=True, timeout=60)


def start(wine, workdir, pulse):
    return Game(wine.launcher, workdir, env=dict(pulse.env, **{k: wine.env[k] for k in ("WINEPREFIX", "WINEDEBUG")}))


class Stage(contextlib.ExitStack):
    """What each mode plays on: a temporary folder, a wine prefix in it and a
    private PulseAudio server, all ended with the mode, and the games it
    starts with them."""

    def __init__(self, game_dir):
        super().__init__()
        self.tmp = tempfile.mkdtemp(prefix="zintar-wine-")
        self.callback(shutil.rmtree, self.tmp, ignore_errors=True)
        self.wine = Wine(self.tmp, game_dir)
        self.callback(self.wine.close)
        self.pulse = None
        self.workdir = os.path.join(self.tmp, "elsewhere")
        os.makedirs(self.workdir)

    def hear(self):
        self.pulse = SoundServer(self.tmp, "pulseaudio")
        self.callback(self.pulse.close)

    def start(self):
        """The game in the unrelated folder; ended with the stage at the latest."""
        game = start(self.wine, self.workdir, self.pulse)
        self.callback(game.close)
        return game


def first_run(stage, shots):
    pulse = stage.pulse
    game = stage.start()
    mx, my, mw, mh = game.window("Zintar", timeout=60)
    ox, oy = mx, my + mh - CLIENT_H
    print("main window %d,%d %dx%d" % (mx, my, mw, mh))
    game.close_credits()
    if shots:
        game.save_shot(os.path.join(shots, "windows-main.png"), (mx, my, mw, mh))
    quiet, _ = pulse.loudest()
    before = label_pixels(game.shot(), ox, oy)
    game.start_game(ox, oy)
    level, hits, _ = hit_until_heard(game, pulse, ox, oy, before, "the hit sound on the sink")
    print("a target was hit, heard after %d hits" % hits)
    print("loudest before the game %.0f, after the hit %.0f" % (quiet, level))
    if quiet > 300:
        fail("the sink was not quiet before the game (%.0f)" % quiet)
    if shots:
        game.save_shot(os.path.join(shots, "windows-game.png"), (mx, my, mw, mh))

    # F1: the about window at its place beside the main window.
    key(game, "F1", to="Zintar")
    wx, wy, _, _ = outer(game, game.window_id("Zintar"))
    # Wine tells the game the main window's frame by its own measure (a
    # title bar 3 px taller than openbox's here); the about window keeps
    # its place against that frame.
    check_about(game, wx, wy, tolerance=4)
    close_about(game)
    # Ctrl+M hides the menu bar: the window keeps its client area, less the bar.
    key(game, "ctrl+m", to="Zintar")
    wait_for("the menu bar to go", lambda: game.window("Zintar")[3] < mh)
    print("Ctrl+M: the window is %d px high without its menu bar" % game.window("Zintar")[3])
    # Ctrl+N hides the title bar: the window manager's frame goes.
    main_id = game.window_id("Zintar")
    framed = frame_extents(game, main_id)
    key(game, "ctrl+n", to="Zintar")
    wait_for("the title bar to go", lambda: frame_extents(game, main_id) != framed)
    print("Ctrl+N: frame %s, then %s" % (framed, frame_extents(game, main_id)))
    key(game, "ctrl+b", to="Zintar")
    time.sleep(0.2)
    key(game, "ctrl+x", to="Zintar")
    wait_for("the game to end", lambda: game.game.poll() is not None, 30)
    if game.game.returncode != 0:
        fail("the game ended with status %s" % game.game.returncode)


def close_about(game):
    wid = game.window_id("О нас")
    if wid:
        subprocess.run(["wmctrl", "-i", "-c", wid], env=game.env, timeout=10)
        game.gone("О нас", timeout=20)


def play(game_dir, shots):
    with Stage(game_dir) as stage:
        wine = stage.wine
        # Hit sounds on, all else off, as a player who switched them on once.
        wine.store({"SoundFon": 0, "SoundCaptured": 1, "SoundMiss": 0, "SoundReward": 0, "BendForm": 0})
        stage.hear()
        first_run(stage, shots)
        stored = wine.switches()
        print("stored after the first run: %s" % stored)
        want = {"SoundFon": 0, "SoundCaptured": 1, "SoundMiss": 0, "SoundReward": 0, "BendForm": 1}
        if stored != {k: ("REG_DWORD", v) for k, v in want.items()}:
            fail("the switches stored are %s, not %s" % (stored, want))
        # The second run loads what the first saved and saves it again.
        game = stage.start()
        game.window("Zintar", timeout=60)
        game.close_credits()
        key(game, "ctrl+x", to="Zintar")
        wait_for("the game to end", lambda: game.game.poll() is not None, 30)
        if wine.switches() != stored:
            fail("the second run stored %s, not %s" % (wine.switches(), stored))

        # A switch stored as text is of the wrong type: the error box comes
        # at start-up, before the main window; that switch and the ones
        # after it keep their design state (off), and the save at the end
        # stores all five as integers again.
        wine.store_text("SoundMiss", "1")
        game = stage.start()

        print("the error box says %r" % error_box_text(game))
        game.xdotool("key", "Return")
        game.close_credits()
        key(game, "ctrl+x", to="Zintar")
        wait_for("the game to end", lambda: game.game.poll() is not None, 30)
        mended = wine.switches()
        want = dict(stored, SoundMiss=("REG_DWORD", 0), SoundReward=("REG_DWORD", 0), BendForm=("REG_DWORD", 0))
        if mended != want:
            fail("after a value of the wrong type the run stored %s, not %s" % (mended, want))
        print("PASS: played under wine, heard, switches kept between two runs, a wrong type shown and mended")
        return 0


def error_box_text(game):
    """Waits for the error box at start-up, before the main window, with the
    focus; returns its message, which the box puts on the clipboard on
    Ctrl+C as a Windows message box does."""
    def error_box():
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zintar$"], env=game.env,
                           capture_output=True, text=True, timeout=10)
        boxes = [w for w in r.stdout.split() if game.geometry(w)[2] != CLIENT_W]
        return boxes[0] if boxes and game.focused() == boxes[0] else None
    box = game.wait_for("the error box at start-up, with the focus", error_box, timeout=60)
    print("error box %d,%d %dx%d" % game.geometry(box))
    game.xdotool("key", "ctrl+c")

    def copied():
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=game.env, capture_output=True,
                           text=True, timeout=10)
        return r.returncode == 0 and "Zintar" in r.stdout and r.stdout
    text = game.wait_for("the error box's text on the clipboard", copied, timeout=20)
    # The box's own layout: its title, its text, its buttons, between lines of dashes.
    parts = [p.strip() for p in text.replace("\r", "").split("-" * 27) if p.strip()]
    return parts[1] if len(parts) > 1 else text


def windows_path_of(wine, variable):
    r = subprocess.run([wine.wine, "cmd", "/c", "echo", "%" + variable + "%"], env=wine.env, capture_output=True,
                       text=True, timeout=120)
    return r.stdout.strip()


def unix_path_of(wine, path):
    r = subprocess.run([wine.wine, "winepath", "-u", path], env=wine.env, capture_output=True, text=True,
                       timeout=120)
    return r.stdout.strip()


def installer(build_dir, _shots):
    with Stage(None) as stage:
        wine = stage.wine
        pkg = os.path.join(stage.tmp, "package")
        subprocess.run(["cpack", "-G", "NSIS", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", pkg],
                       check=True, capture_output=True, timeout=600)
        setup = [os.path.join(pkg, f) for f in os.listdir(pkg) if f.endswith(".exe")]
        if len(setup) != 1:
            fail("cpack made %s, not one installer" % os.listdir(pkg))
        code = subprocess.run([wine.wine, setup[0], "/S"], env=wine.env, capture_output=True, timeout=300).returncode
        if code != 0:
            fail("the installer ended with status %d" % code)
        local = windows_path_of(wine, "LOCALAPPDATA")
        folder = unix_path_of(wine, local + "\\Programs\\Zintar")
        menu = unix_path_of(wine, windows_path_of(wine, "APPDATA") + "\\Microsoft\\Windows\\Start Menu\\Programs\\Zintar")
        for path in (os.path.join(folder, "zintar.exe"), os.path.join(folder, "Uninstall.exe"),
                     os.path.join(folder, "platforms", "qwindows.dll"), os.path.join(folder, "sound", "hit.wav"),
                     os.path.join(menu, "Zintar.lnk")):
            if not os.path.isfile(path):
                fail("the installer put no %s" % path)
        uninstall_key = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zintar"
        if wine.reg("query", uninstall_key)[0] != 0:
            fail("the installer made no entry under the installed programs")
        print("installed into %s" % folder)

        # The installed game, from an unrelated folder, with the hit sound on.
        wine.point_at(folder)
        game, level, _ = heard_hit(stage)
        print("the installed game was heard: %.0f" % level)
        key(game, "ctrl+x", to="Zintar")
        wait_for("the game to end", lambda: game.game.poll() is not None, 30)

        code = subprocess.run([wine.wine, os.path.join(folder, "Uninstall.exe"), "/S"], env=wine.env,
                              capture_output=True, timeout=300).returncode
        if code != 0:
            fail("the uninstaller ended with status %d" % code)
        # The uninstaller runs on from a copy of itself: wait for its work.
        wait_for("the game's folder to go", lambda: not os.path.exists(folder), 60)
        left = [p for p in (folder, menu) if os.path.exists(p)]
        if left:
            fail("the uninstaller left %s" % left)
        for key_left in (uninstall_key, KEY):
            if wine.reg("query", key_left)[0] == 0:
                fail("the uninstaller left the registry key %s" % key_left)
        print("PASS: installed, played with sound, uninstalled without a trace")
        return 0


def heard_hit(stage):
    """Starts the game with the hit sound switched on, closes the credits,
    starts a game and hits a target; the hit must be heard on the sink.
    Returns the game, the level heard, and the client area's corner with
    the score label's pixels after the hit."""
    stage.wine.store({"SoundFon": 0, "SoundCaptured": 1, "SoundMiss": 0, "SoundReward": 0, "BendForm": 0})
    stage.hear()
    pulse = stage.pulse
    game = stage.start()
    mx, my, _, mh = game.window("Zintar", timeout=60)
    ox, oy = mx, my + mh - CLIENT_H
    game.close_credits()
    score = label_pixels(game.shot(), ox, oy)
    game.start_game(ox, oy)
    level, _, score = hit_until_heard(game, pulse, ox, oy, score, "the hit sound on the sink")
    return game, level, (ox, oy, score)


def hit_until_heard(game, pulse, ox, oy, score, what):
    """Hits targets until a hit is heard on the sink. The game reaches the
    sound server in its own time (through wine's PulseAudio driver, later
    on a busy machine), and a hit before that is not heard late, so hits go
    on until one is heard. Returns the level heard, the hits it took and the
    score label's pixels after the last one."""
    hits = 0

    def heard():
        nonlocal score, hits
        score = label_pixels(hit_a_target(game, ox, oy, score), ox, oy)
        hits += 1
        time.sleep(0.5)
        return pulse.loudest()[0] >= 1000 and pulse.loudest()[0]
    return game.wait_for(what, heard, timeout=60), hits, score


def sound_server(game_dir, _shots):
    with Stage(game_dir) as stage:
        game, level, (ox, oy, score) = heard_hit(stage)
        pulse = stage.pulse
        print("heard before the server went: %.0f" % level)

        pulse.restart()
        print("the sound server was restarted")
        level, hits, score = hit_until_heard(game, pulse, ox, oy, score, "a hit heard after the server came back")
        print("heard again after %d hits: %.0f" % (hits, level))
        key(game, "ctrl+x", to="Zintar")
        wait_for("the game to end", lambda: game.game.poll() is not None, 30)
        if game.game.returncode != 0:
            fail("the game ended with status %s" % game.game.returncode)
        with open(os.path.join(game.tmp, "game.log")) as f:
            said = [line.strip() for line in f if line.startswith("Zintar: ")]
        print("the game said: %s" % said)
        lost = [line for line in said if "without sound until" in line]
        back = [line for line in said if "sounds play again" in line]
        if len(lost) != 1 or len(back) != 1:
            fail("the game said %s: not one line for the sound lost and one for its return" % said)
        # The same lines in the log file a Windows player can open.
        log = unix_path_of(stage.wine, windows_path_of(stage.wine, "LOCALAPPDATA") + "\\Zintar\\zintar.log")
        if not os.path.isfile(log):
            fail("no log file at %s" % log)
        with open(log, encoding="utf-8") as f:
            logged = [line.strip() for line in f]
        print("the log file holds: %s" % logged)
        if [line for line in logged if line in lost or line in back] != lost + back:
            fail("the log file holds %s, not the lines %s" % (logged, lost + back))
        print("PASS: the sound server went and came back, the game was heard again and its log file says so")
        return 0


def end_session(game_dir, _shots):
    with Stage(game_dir) as stage:
        wine = stage.wine
        wine.store({name: 0 for name in SWITCHES})
        stage.hear()
        game = stage.start()
        game.window("Zintar", timeout=60)
        game.close_credits()
        # The transparency switched on in this run: only a save after this
        # moment stores it.
        key(game, "ctrl+b", to="Zintar")
        time.sleep(0.5)
        ended = subprocess.run([wine.wine, "wineboot", "--end-session"], env=wine.env, capture_output=True,
                               text=True, timeout=120)
        print("wineboot --end-session ended with status %d" % ended.returncode)
        wait_for("the game to end with the session", lambda: game.game.poll() is not None, 60)
        stored = wine.switches()
        want = {name: ("REG_DWORD", 1 if name == "BendForm" else 0) for name in SWITCHES}
        if stored != want:
            fail("at the end of the session the game stored %s, not %s" % (stored, want))
        print("PASS: the end of the session stored the switch changed in the run")
        return 0


def registry(game_dir, _shots):
    all_on = {name: 1 for name in SWITCHES}

    def stored(on):
        return {name: ("REG_DWORD", 1 if name in on else 0) for name in SWITCHES}
    # What is left under the key; the message at start-up (None: no box);
    # the switches the save at the end of that run stores. A failed read
    # keeps the switches before it, and that one and the later ones stay off.
    cases = [
        ("a 64-bit value (REG_QWORD)", lambda w: (w.store(all_on), w.store_qword("SoundMiss", 1)),
         "Invalid data type for 'SoundMiss'", stored({"SoundFon", "SoundCaptured"})),
        ("a missing value", lambda w: (w.store(all_on), w.delete_value("SoundReward")),
         "Failed to get data for 'SoundReward'", stored({"SoundFon", "SoundCaptured", "SoundMiss"})),
        # A key that holds values but none of the switches lacks the first.
        ("a key with its default value alone", lambda w: w.bare_key(), "Failed to get data for 'SoundFon'",
         stored(set())),
        # A key with no value at all holds no switch yet: the game starts as
        # on its first run, every switch off, and its save fills the key.
        ("an empty key", lambda w: w.empty_key(stage.tmp), None, stored(set())),
    ]
    with Stage(game_dir) as stage:
        stage.hear()
        for what, leave, message, want in cases:
            leave(stage.wine)
            game = stage.start()
            if message is not None:
                said = error_box_text(game)
                if said != message:
                    fail("%s: the error box says %r, not %r" % (what, said, message))
                game.xdotool("key", "Return")
            game.close_credits()
            key(game, "ctrl+x", to="Zintar")
            wait_for("the game to end", lambda: game.game.poll() is not None, 30)
            if stage.wine.switches() != want:
                fail("%s: the run stored %s, not %s" % (what, stage.wine.switches(), want))
            print("%s: %s, and the save stored %s" % (what, repr(message) if message else "no box", want))
        print("PASS: each value left under the key met with its message, and each was mended by the save")
        return 0


def statistics(game_dir, shots):
    with Stage(game_dir) as stage:
        stage.hear()
        game = stage.start()
        return play_to_statistics(game, shots, shot_prefix="windows-")


def main():
    modes = {"play": play, "installer": installer, "sound-server": sound_server, "end-session": end_session,
             "registry": registry, "statistics": statistics}
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in modes:
        print(__doc__, file=sys.stderr)
        return 2
    shots = sys.argv[3] if len(sys.argv) == 4 else None
    try:
        return modes[sys.argv[1]](os.path.abspath(sys.argv[2]), shots)
    except (AssertionError, subprocess.SubprocessError, OSError, ValueError) as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
