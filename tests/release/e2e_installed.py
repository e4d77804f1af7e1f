#!/usr/bin/env python3
"""The game installed as a player has it, played from an unrelated folder.

  e2e_installed.py prefix BUILD_DIR [pulseaudio|pipewire|none]
      `cmake --install` into a fresh prefix; runs PREFIX/bin/zintar.
  e2e_installed.py deb BUILD_DIR [pulseaudio|pipewire|none]
      builds the Debian package with CPack, checks it with lintian (no
      error), installs it with `apt-get install ./zintar_....deb`, runs
      /usr/games/zintar, then purges it and checks that the machine is as it
      was: the package unknown to dpkg, its files gone, the same packages
      installed as before. Needs root or password-less sudo; otherwise it is
      skipped (exit status 77).

Either way the game starts in an empty folder, under Xvfb and openbox, with
the hit sounds switched on in its settings and a private sound server with a
null sink as its audio device: PulseAudio (the default), or PipeWire with
wireplumber and pipewire-pulse (tests/audio/pipewire_server.py). The test
closes the credits, starts a game, hits a target and checks that the hit
sound was heard on the sink: the installed game found its installed sounds
and played them on that server. With `none` there is no sound server at all:
the hit must still count and the game play on, silent.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from zintar_e2e import (CLIENT_H, Game, SoundServer, fail, hit_a_target, label_pixels,
                        wait_main_window)

SKIP = 77
SWITCHES = {"SoundFon": 0, "SoundCaptured": 1, "SoundMiss": 0, "SoundReward": 0, "BendForm": 0}



def play(exe, server):
    """Starts the installed game in an empty folder and hits a target with the hit sound on."""
    tmp = tempfile.mkdtemp(prefix="zintar-installed-")
    sound = game = None
    try:
        workdir = os.path.join(tmp, "elsewhere")
        config = os.path.join(tmp, "config")
        os.makedirs(workdir)
        os.makedirs(os.path.join(config, "Kovamo soft"))
        with open(os.path.join(config, "Kovamo soft", "Zintar.ini"), "w") as f:
            f.write("[HKEY_LOCAL_MACHINE]\n")
            for name, value in SWITCHES.items():
                f.write("Software\\Kovamo%%20soft\\Zintar\\%s=%d\n" % (name, value))
        if server == "none":
            # The game's stage names a sound server that is not there.
            game = Game(exe, workdir, env={"XDG_CONFIG_HOME": config})
        else:
            sound = SoundServer(tmp, server)
            game = Game(exe, workdir, env=dict(sound.env, XDG_CONFIG_HOME=config))
        mx, my, mw, mh = game.window("Zintar")
        ox, oy = mx, my + mh - CLIENT_H
        game.close_credits()
        zero = label_pixels(wait_main_window(game, ox, oy), ox, oy)
        if sound:
            quiet, _ = sound.loudest()
            print("loudest before the game: %.0f" % quiet)
            if quiet > 300:
                fail("the sink was not quiet before the game (%.0f)" % quiet)
        game.start_game(ox, oy)
        hit_a_target(game, ox, oy, zero)
        print("a target was hit")
        if not sound:
            time.sleep(2)  # the hit sound's time, played by the clock
            game.check_running()
            print("no sound server: the hit counted and the game plays on")
            with open(os.path.join(game.tmp, "game.log"), errors="replace") as f:
                print("the game said on standard error: %s" % (f.read().strip() or "nothing"))
            return

        def heard():
            level, seconds = sound.loudest()
            return (level, seconds) if level >= 1000 else None
        level, seconds = game.wait_for("the hit sound on the sink (a 20 ms level of 1000 or more)", heard,
                                       state=lambda: "loudest %.0f in %.1f s recorded" % sound.loudest())
        print("loudest after the hit: %.0f in %.1f s recorded" % (level, seconds))
        game.check_running()
    finally:
        if game:
            game.close()
        if sound:
            sound.close()
        shutil.rmtree(tmp, ignore_errors=True)


def installed_packages():
    return subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Version} ${Status}\n"], check=True,
                          capture_output=True, text=True).stdout.splitlines()


def is_installed(name):
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", name], capture_output=True, text=True)
    return r.returncode == 0 and "install ok installed" in r.stdout


def deb(build, server):
    if os.geteuid() == 0:
        sudo = []
    elif shutil.which("sudo") and subprocess.run(["sudo", "-n", "true"], capture_output=True).returncode == 0:
        sudo = ["sudo", "-n"]
    else:
        print("SKIP: installing a package needs root or password-less sudo")
        return SKIP
    if is_installed("zintar"):
        fail("zintar is installed already; remove it first, so that the test can leave the machine as it was")

    tmp = tempfile.mkdtemp(prefix="zintar-deb-")
    os.chmod(tmp, 0o755)  # apt's sandbox user reads the package from here
    installed = False
    try:
        started = time.monotonic()
        subprocess.run(["cpack", "-G", "DEB", "-B", tmp, "--config", os.path.join(build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.DEVNULL, timeout=300)
        debs = [f for f in os.listdir(tmp) if f.startswith("zintar_") and f.endswith(".deb")]
        if len(debs) != 1:
            fail("cpack made %s" % debs)
        package = os.path.join(tmp, debs[0])
        print("built %s in %.0f s" % (debs[0], time.monotonic() - started))

        phase = time.monotonic()
        r = subprocess.run(["lintian", "--fail-on", "error", package], capture_output=True, text=True, timeout=300)
        print("lintian, %.0f s:\n%s" % (time.monotonic() - phase, r.stdout or "(nothing to say)\n"))
        if r.returncode != 0:
            fail("lintian finds errors")

        phase = time.monotonic()
        before = installed_packages()
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(sudo + ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-o", "DPkg::Lock::Timeout=600",
                               "install", "-y", "-q", "--no-install-recommends", package],
                       check=True, env=env, stdout=subprocess.DEVNULL, timeout=600)
        installed = True
        files = subprocess.run(["dpkg", "-L", "zintar"], check=True, capture_output=True, text=True).stdout.split()
        for path in ["/usr/games/zintar", "/usr/share/applications/org.example.Zintar.desktop",
                     "/usr/share/metainfo/org.example.Zintar.metainfo.xml", "/usr/share/zintar/sound/hit.wav",
                     "/usr/share/icons/hicolor/256x256/apps/org.example.Zintar.png",
                     "/usr/share/doc/zintar/copyright"]:
            if path not in files or not os.path.isfile(path):
                fail("the package did not install " + path)
        print("installed %d paths in %.0f s" % (len(files), time.monotonic() - phase))

        phase = time.monotonic()
        play("/usr/games/zintar", server)
        print("played in %.0f s" % (time.monotonic() - phase))
        phase = time.monotonic()

        subprocess.run(sudo + ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-o", "DPkg::Lock::Timeout=600",
                               "purge", "-y", "-q", "zintar"], check=True, stdout=subprocess.DEVNULL, timeout=600)
        installed = False
        if subprocess.run(["dpkg-query", "-W", "zintar"], capture_output=True).returncode == 0:
            fail("dpkg still knows zintar after the purge")
        left = [p for p in files if os.path.isfile(p)]
        if left:
            fail("files left after the purge: %s" % left)
        if installed_packages() != before:
            fail("the installed packages differ from before the test")
        print("removed in %.0f s: dpkg knows no zintar, its files are gone, the packages are as before"
              % (time.monotonic() - phase))
        return 0
    finally:
        if installed:
            subprocess.run(sudo + ["apt-get", "-o", "DPkg::Lock::Timeout=600", "purge", "-y", "-q", "zintar"],
                           stdout=subprocess.DEVNULL)
        shutil.rmtree(tmp, ignore_errors=True)


def prefix(build, server):
    tmp = tempfile.mkdtemp(prefix="zintar-prefix-")
    try:
        subprocess.run(["cmake", "--install", build, "--prefix", tmp], check=True, stdout=subprocess.DEVNULL,
                       timeout=120)
        play(os.path.join(tmp, "bin", "zintar"), server)
        return 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    if (len(sys.argv) not in (3, 4) or sys.argv[1] not in ("prefix", "deb")
            or sys.argv[3:] not in ([], ["pulseaudio"], ["pipewire"], ["none"])):
        print(__doc__, file=sys.stderr)
        return 2
    server = sys.argv[3] if len(sys.argv) == 4 else "pulseaudio"
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    started = time.monotonic()
    try:
        rc = (prefix if sys.argv[1] == "prefix" else deb)(os.path.abspath(sys.argv[2]), server)
    except (AssertionError, subprocess.SubprocessError, OSError) as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    if rc == 0:
        print("PASS in %.0f s" % (time.monotonic() - started))
    return rc


if __name__ == "__main__":
    sys.exit(main())
