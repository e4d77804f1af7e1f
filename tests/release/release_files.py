#!/usr/bin/env python3
"""What `cmake --install` gives a player, checked file by file.

Installs the build into a fresh prefix and checks that the executable, the
thirteen sounds, the desktop entry, the icon at every size of the hicolor
theme, the AppStream metadata, the manual page, the copyright and the
changelog are each in their standard place; that the desktop entry passes
`desktop-file-validate` (silent) and the metadata `appstreamcli validate
--no-net --strict` (no issue above pedantic);
and that every screenshot the metadata names is one of docs/screenshots/.

usage: release_files.py BUILD_DIR SOURCE_DIR
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

APP_ID = "org.example.Zintar"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SOUNDS = ("hit", "miss", "firstblood", "laugh", "killingspree", "dominating", "multikill", "unstoppable",
          "rampage", "ultrakill", "monsterkill", "godlike", "holyshit")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build, source = sys.argv[1], sys.argv[2]
    prefix = tempfile.mkdtemp(prefix="zintar-install-")
    failures = []
    try:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL,
                       timeout=120)
        share = os.path.join(prefix, "share")
        desktop = os.path.join(share, "applications", APP_ID + ".desktop")
        metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
        expected = [os.path.join(prefix, "bin", "zintar"), desktop, metainfo,
                    os.path.join(share, "man", "man6", "zintar.6.gz"),
                    os.path.join(share, "doc", "zintar", "copyright"),
                    os.path.join(share, "doc", "zintar", "changelog.gz")]
        expected += [os.path.join(share, "zintar", "sound", s + ".wav") for s in SOUNDS]
        for path in expected:
            if not os.path.isfile(path):
                failures.append("missing: " + os.path.relpath(path, prefix))
        if not os.access(os.path.join(prefix, "bin", "zintar"), os.X_OK):
            failures.append("bin/zintar is not executable")
        for px in ICON_SIZES:
            icon = os.path.join(share, "icons", "hicolor", "%dx%d" % (px, px), "apps", APP_ID + ".png")
            if not os.path.isfile(icon):
                failures.append("missing icon %dx%d" % (px, px))
            elif png_size(icon) != (px, px):
                failures.append("icon %dx%d is %dx%d" % ((px, px) + png_size(icon)))

        for cmd in (["desktop-file-validate", desktop], ["appstreamcli", "validate", "--no-net", "--strict", metainfo]):
            if not shutil.which(cmd[0]):
                failures.append("%s is not installed (scripts/setup-deps.sh installs it)" % cmd[0])
                continue
            r = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
            print("$ %s\n%s%s" % (" ".join(cmd[:-1] + [os.path.basename(cmd[-1])]), r.stdout, r.stderr))
            if r.returncode != 0 or (cmd[0] == "desktop-file-validate" and r.stdout.strip()):
                failures.append("%s fails" % cmd[0])

        shots = set(os.listdir(os.path.join(source, "docs", "screenshots")))
        for image in ET.parse(metainfo).getroot().iter("image"):
            name = image.text.strip().rsplit("/", 1)[-1]
            if name not in shots:
                failures.append("the metadata's screenshot %s is not in docs/screenshots/" % name)
    except (OSError, subprocess.SubprocessError, ET.ParseError) as e:
        failures.append(str(e))
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    if not failures:
        print("PASS: every file in its place, the desktop entry and the metadata valid")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
