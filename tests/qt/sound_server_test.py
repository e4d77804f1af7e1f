#!/usr/bin/env python3
"""The sound tests' private PipeWire server trusts no stream it has not heard.

A PipeWire server whose session manager links nothing runs, takes clients
and lists its null sink, yet every stream stays unlinked and a recording of
the sink's monitor gets nothing. tests/audio/pipewire_server.py must not
call such a server ready: here its wireplumber is a stand-in that only
waits, and the server must give up with that reason within its deadline,
leaving no server of its stack running.

Exits 77 (skipped) when PipeWire is not installed, unless CI or
ZINTAR_REQUIRE_AUDIO=1 say it must be.
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "audio", "pipewire_server.py")
SKIP = 77


def required():
    ci = os.environ.get("CI", "")
    return (ci not in ("", "0") and ci.lower() != "false") or os.environ.get("ZINTAR_REQUIRE_AUDIO") == "1"


def running_in(folder):
    """The processes whose working folder is `folder`: the stack's servers run there."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink("/proc/%s/cwd" % pid) == folder:
                with open("/proc/%s/stat" % pid) as f:
                    if f.read().rsplit(")", 1)[1].split()[0] != "Z":
                        found.append(pid)
        except OSError:
            pass
    return found


def main():
    missing = [p for p in ("pipewire", "pipewire-pulse", "wireplumber", "dbus-daemon", "parec", "pacat")
               if not shutil.which(p)]
    if missing:
        print("%s not installed" % ", ".join(missing))
        return 1 if required() else SKIP
    tmp = tempfile.mkdtemp(prefix="zintar-pipewire-")
    try:
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(runtime, 0o700)
        stand_in = os.path.join(tmp, "bin")
        os.mkdir(stand_in)
        with open(os.path.join(stand_in, "wireplumber"), "w") as f:
            f.write("#!/bin/sh\nexec sleep 600\n")
        os.chmod(os.path.join(stand_in, "wireplumber"), 0o755)
        env = dict(os.environ, PATH=stand_in + os.pathsep + os.environ.get("PATH", ""))
        started = time.monotonic()
        server = subprocess.Popen([sys.executable, SERVER, runtime], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        # Its first line, "ready", or its end; its own deadline is 20 s.
        said = server.stdout.readline() if select.select([server.stdout], [], [], 60)[0] else "(nothing in 60 s)"
        if server.poll() is None:
            server.terminate()
        _, why = server.communicate(timeout=60)
        print("ended with status %d after %.1f s; said %r, and on standard error:\n%s"
              % (server.returncode, time.monotonic() - started, said, why))
        ok = True
        if server.returncode != 1 or said:
            print("FAIL: a server that links no stream was called ready, or did not end")
            ok = False
        if "not linked" not in why:
            print("FAIL: the reason given is not that the streams are not linked")
            ok = False
        left = running_in(os.path.realpath(runtime))
        if left:
            print("FAIL: servers of the stack still run: %s" % left)
            ok = False
        return 0 if ok else 1
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
