#!/usr/bin/env python3
"""A private PipeWire sound server for the sound tests, with a null sink.

  pipewire_server.py RUNTIME_DIR

Starts, as children of this process, a session bus of its own (dbus-daemon,
which wireplumber needs), `pipewire`, `wireplumber` and `pipewire-pulse`,
all in RUNTIME_DIR, a folder of the caller's with mode 0700. The null sink
"nullsink" is the only sink (no sound card, camera or Bluetooth device is
looked at); its monitor "nullsink.monitor" is what the tests record. Clients
reach the server as a PulseAudio server at unix:RUNTIME_DIR/pulse/native.

Prints "ready" on standard output once a stream played to the default sink
is heard on the null sink's monitor: the session manager links streams, so
a test that records the monitor records what is played. Without that check
a server can run with every stream left unlinked, and a test would record
nothing or silence. Prints why on standard error and exits 1 when the
stack does not come up within its deadline, and when one of its servers
ends later on.

Nothing of the user's own session is used: no session bus, display,
configuration, state or sound server of the user's; the configuration is
copied from pipewire-config/ beside this file into RUNTIME_DIR.

SIGTERM stops the stack. SIGUSR1 kills every server of the stack at once,
as a crash would, leaving their sockets behind, and ends this process once
they are gone. Every server is also killed when this process dies, however
it dies. A later start on the same RUNTIME_DIR waits for the servers of the
stack before it to be gone, then takes their sockets again.
"""

import array
import ctypes
import math
import os
import select
import shutil
import signal
import stat
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CONFIG = os.path.join(HERE, "pipewire-config")
SINK = "nullsink"
# The stack's own session bus: it listens in the runtime folder alone, and no
# service can be started through it.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""
DEADLINE = 20.0  # seconds for the whole stack to come up
RATE = 44100
PROBE_HZ = 1000
PROBE_MS = 400

# The environment variables through which a process could reach the user's
# own session or sound server.
SESSION_VARIABLES = [
    "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "PULSE_SERVER", "PULSE_RUNTIME_PATH",
    "PULSE_STATE_PATH", "PULSE_CONFIG_PATH", "PULSE_COOKIE", "PULSE_SINK", "PULSE_SOURCE", "PIPEWIRE_REMOTE",
    "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_CONFIG_DIR", "PIPEWIRE_CONFIG_NAME", "PIPEWIRE_CONFIG_PREFIX",
    "WIREPLUMBER_CONFIG_DIR", "WIREPLUMBER_DATA_DIR", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"]


class Failed(Exception):
    pass


class Crash(BaseException):
    pass


def die_with_parent():
    """Runs in each server before it starts: it is killed when this process dies."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def stop(*processes, timeout=5):
    """Ends each process still running (None stands for one never started):
    asks it to end, and kills it when it has not within `timeout` seconds.
    The end-to-end tests' helpers end their processes with it too."""
    for p in processes:
        if p and p.poll() is None:
            p.terminate()
            try:
                p.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def alive(pid):
    """True while the process runs; a zombie has let go of its sockets and locks."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class Stack:
    def __init__(self, runtime):
        self.runtime = os.path.abspath(runtime)
        self.logs = os.path.join(self.runtime, "logs")
        self.pids = os.path.join(self.runtime, "stack.pids")
        self.bus = os.path.join(self.runtime, "bus")
        self.pulse = os.path.join(self.runtime, "pulse", "native")
        self.pipewire = os.path.join(self.runtime, "pipewire-0")
        self.started = time.monotonic()
        self.servers = []  # (name, Popen), in the order they were started
        self.ready = False
        env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=os.path.join(self.runtime, "home"),
                   XDG_CONFIG_HOME=os.path.join(self.runtime, "config"),
                   XDG_STATE_HOME=os.path.join(self.runtime, "state"),
                   XDG_DATA_HOME=os.path.join(self.runtime, "data"),
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + self.bus)
        self.env = env
        self.clients = dict(env, PULSE_SERVER="unix:" + self.pulse)

    def left(self):
        return DEADLINE - (time.monotonic() - self.started)

    def wait(self, what, check, timeout=None):
        end = time.monotonic() + (self.left() if timeout is None else min(timeout, self.left()))
        while True:
            self.check_servers()
            value = check()
            if value:
                return value
            if time.monotonic() > end:
                raise Failed("waited %.0f s for %s" % (DEADLINE - max(self.left(), 0), what))
            time.sleep(0.05)

    def check_servers(self):
        for name, p in self.servers:
            if p.poll() is not None:
                raise Failed("%s ended with status %s%s" % (name, p.returncode, self.log_tail(name)))

    def log_tail(self, name, lines=15):
        try:
            with open(os.path.join(self.logs, name + ".log"), errors="replace") as f:
                tail = f.read().splitlines()[-lines:]
        except OSError:
            return ""
        return "; its log ends:\n  " + "\n  ".join(tail) if tail else ""

    def prepare(self):
        st = os.stat(self.runtime)
        if not stat.S_ISDIR(st.st_mode) or st.st_uid != os.geteuid() or stat.S_IMODE(st.st_mode) != 0o700:
            raise Failed("%s is no private folder of this user's (mode 0700)" % self.runtime)
        for program in ("dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse", "pactl", "pacat", "parec"):
            if not shutil.which(program):
                raise Failed("%s is not installed" % program)
        # A stack killed before on this folder: its servers must be gone
        # before their sockets are taken again.
        try:
            with open(self.pids) as f:
                old = [int(p) for p in f.read().split()]
        except (OSError, ValueError):
            old = []
        self.wait("the servers of the stack killed before to end", lambda: not any(alive(p) for p in old))
        for stale in (self.bus, self.pipewire, self.pulse, self.pids):
            if os.path.lexists(stale):
                os.unlink(stale)
        for folder in ("home", "state", "data", self.logs):
            os.makedirs(os.path.join(self.runtime, folder), mode=0o700, exist_ok=True)
        shutil.copytree(CONFIG, os.path.join(self.runtime, "config"), dirs_exist_ok=True)
        with open(os.path.join(self.runtime, "session-bus.conf"), "w") as f:
            f.write(BUS_CONFIG % self.bus)

    def start(self, name, argv):
        log = open(os.path.join(self.logs, name + ".log"), "ab")
        p = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                             preexec_fn=die_with_parent, cwd=self.runtime)
        log.close()
        self.servers.append((name, p))
        with open(self.pids, "w") as f:
            f.write(" ".join(str(q.pid) for _, q in self.servers) + "\n")

    def pactl(self, *args):
        r = subprocess.run(["pactl"] + list(args), env=self.clients, capture_output=True, text=True, timeout=10)
        return r.stdout if r.returncode == 0 else ""

    def up(self):
        self.prepare()
        self.start("dbus-daemon", ["dbus-daemon", "--nofork", "--nopidfile", "--nosyslog",
                                   "--config-file=" + os.path.join(self.runtime, "session-bus.conf")])
        self.wait("the session bus", lambda: os.path.exists(self.bus))
        self.start("pipewire", ["pipewire"])
        self.wait("pipewire's socket", lambda: os.path.exists(self.pipewire))
        self.start("wireplumber", ["wireplumber"])
        self.start("pipewire-pulse", ["pipewire-pulse"])
        self.wait("pipewire-pulse's socket", lambda: os.path.exists(self.pulse))
        self.wait("the sink %r on pipewire-pulse" % SINK,
                  lambda: any(line.split("\t")[1:2] == [SINK] for line in self.pactl("list", "short", "sinks")
                              .splitlines()))
        self.probe()

    def probe(self):
        """Plays a tone to the default sink, as the game plays, and finds it
        on the null sink's monitor; tries again until the deadline, since the
        session manager may not link the streams yet."""
        frames = RATE * PROBE_MS // 1000
        tone = array.array("h")
        for i in range(frames):
            v = int(16383 * math.sin(2 * math.pi * PROBE_HZ * i / RATE))
            tone.extend((v, v))
        why = "nothing tried"
        while self.left() > 0:
            heard, why = self.probe_once(tone.tobytes())
            if heard:
                return
            time.sleep(0.2)
        raise Failed("a tone played to the default sink was not heard on %s.monitor (%s)%s"
                     % (SINK, why, self.log_tail("wireplumber")))

    def probe_once(self, tone):
        rec = subprocess.Popen(["parec", "-d", SINK + ".monitor", "--raw", "--format=s16le", "--rate=%d" % RATE,
                                "--channels=2", "--latency-msec=20"], env=self.clients, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        player = None
        try:
            data = bytearray()

            def read(seconds):
                end = time.monotonic() + min(seconds, max(self.left(), 0.1))
                while time.monotonic() < end:
                    self.check_servers()
                    ready, _, _ = select.select([rec.stdout], [], [], 0.05)
                    if ready:
                        chunk = os.read(rec.stdout.fileno(), 65536)
                        if not chunk:
                            return
                        data.extend(chunk)
            read(0.3)
            if not data:
                read(3)
                if not data:
                    return False, "the monitor's recording stream got no samples: it is not linked"
            player = subprocess.Popen(["pacat", "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=2"],
                                      env=self.clients, stdin=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                      preexec_fn=die_with_parent)
            player.stdin.write(tone)
            player.stdin.close()
            read(PROBE_MS / 1000 + 1.5)
            heard = tone_seconds(data, PROBE_HZ)
            if heard >= PROBE_MS / 1000 / 2:
                return True, ""
            return False, "%.2f s of the %d Hz tone in %.2f s recorded: the playing stream is not linked to it" % (
                heard, PROBE_HZ, len(data) / 4 / RATE)
        finally:
            for p in (player, rec):
                if p and p.poll() is None:
                    p.kill()
                if p:
                    p.wait()
            if rec.stdout:
                rec.stdout.close()

    def crash(self):
        """Kills every server at once and waits until they are gone."""
        for _, p in self.servers:
            p.kill()
        for _, p in self.servers:
            p.wait()
        self.servers = []

    def down(self):
        """Stops the servers, the last started first."""
        stop(*(p for _, p in reversed(self.servers)))
        self.servers = []
        if os.path.exists(self.pids):
            os.unlink(self.pids)


def tone_seconds(raw, hz):
    """Seconds of a tone of that pitch in 16-bit stereo samples, told by
    level and zero crossings in 20 ms windows."""
    samples = array.array("h")
    samples.frombytes(raw[:len(raw) // 4 * 4])
    left = samples[0::2]
    window = RATE // 50
    found = 0
    for start in range(0, len(left) - window + 1, window):
        w = left[start:start + window]
        if math.sqrt(sum(s * s for s in w) / window) < 2000:
            continue
        crossings = sum(1 for a, b in zip(w, w[1:]) if (a < 0) != (b < 0))
        if abs(crossings * 25 - hz) < hz * 0.1:
            found += 1
    return found / 50


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    stack = Stack(sys.argv[1])
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    signal.signal(signal.SIGINT, lambda *_: sys.exit(0))
    try:
        stack.up()
        stack.ready = True
        print("ready", flush=True)

        def crash(*_):
            raise Crash()
        signal.signal(signal.SIGUSR1, crash)
        while True:
            stack.check_servers()
            time.sleep(0.2)
    except Crash:
        stack.crash()
        return 0
    except Failed as e:
        print("the PipeWire server %s: %s" % ("has stopped" if stack.ready else "did not start", e), file=sys.stderr)
        return 1
    finally:
        stack.down()


if __name__ == "__main__":
    sys.exit(main())
