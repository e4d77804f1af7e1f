#!/usr/bin/env python3
"""The include rules' check on a made-up tree: every header outside the C++
standard library and the project's own is refused in a layer that allows
none, and a layer's list lets in exactly what it names."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_rules.py")

TABLE = """<!-- include rules: begin -->
| files | may include | other headers |
|---|---|---|
| `engine/` | `platform/` | none |
| `stats/` | `engine/` `platform/` | `boost/multiprecision/` `extra.h` |
| `platform/` | | none |
| `platform/qt/` | `platform/` | any |
<!-- include rules: end -->
"""

# (file, included line, holds)
CASES = [
    ("engine/game.cpp", "#include <vector>", True),
    ("engine/game.cpp", "#include <cstdint>", True),
    ("engine/game.cpp", '#include "engine/game.h"', True),
    ("engine/game.cpp", '#include "game.h"', True),
    ("engine/game.cpp", '#include "platform/platform.h"', True),
    ("engine/game.cpp", "#include <windows.h>", False),
    ("engine/game.cpp", "#include <emscripten.h>", False),
    ("engine/game.cpp", "#include <emscripten/html5.h>", False),
    ("engine/game.cpp", "#include <pulse/pulseaudio.h>", False),
    ("engine/game.cpp", "#include <X11/Xlib.h>", False),
    ("engine/game.cpp", "#include <sndfile.h>", False),
    ("engine/game.cpp", "#include <unistd.h>", False),
    ("engine/game.cpp", "#include <stdint.h>", False),
    ("engine/game.cpp", "#include <QtCore>", False),
    ("engine/game.cpp", "#include <QString>", False),
    ("engine/game.cpp", "#include <boost/multiprecision/cpp_int.hpp>", False),
    ("engine/game.cpp", '  #  include "windows.h"', False),
    ("engine/game.cpp", '#include "stats/analysis.h"', False),
    ("engine/game.cpp", '#include "tools/sim/run.h"', False),
    ("platform/types.h", "#include <windows.h>", False),
    ("stats/analysis.cpp", "#include <boost/multiprecision/cpp_bin_float.hpp>", True),
    ("stats/analysis.cpp", "#include <extra.h>", True),
    ("stats/analysis.cpp", "#include <boost/asio.hpp>", False),
    ("stats/analysis.cpp", "#include <windows.h>", False),
    ("platform/qt/qt_window.cpp", "#include <windows.h>", True),
    ("platform/qt/qt_window.cpp", "#include <QWidget>", True),
]

FILES = ["engine/game.cpp", "engine/game.h", "platform/platform.h", "platform/types.h",
         "platform/qt/qt_window.cpp", "stats/analysis.cpp", "stats/analysis.h"]


def run_check(path, line):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "ARCHITECTURE.md"), "w", encoding="utf-8") as doc:
            doc.write(TABLE)
        for f in FILES:
            os.makedirs(os.path.dirname(os.path.join(root, f)), exist_ok=True)
            with open(os.path.join(root, f), "w", encoding="utf-8") as out:
                out.write("// a file\n" + (line + "\n" if f == path else ""))
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class IncludeRules(unittest.TestCase):
    def test_each_include_holds_or_is_refused_by_its_row(self):
        for path, line, holds in CASES:
            with self.subTest(path=path, line=line):
                done = run_check(path, line)
                self.assertEqual(done.returncode, 0 if holds else 1, done.stdout + done.stderr)
                if holds:
                    self.assertIn("all hold", done.stdout)
                else:
                    self.assertIn(path + ":2 includes", done.stdout)

    def test_a_row_saying_nothing_of_other_headers_is_an_error(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs"))
            with open(os.path.join(root, "docs", "ARCHITECTURE.md"), "w", encoding="utf-8") as doc:
                doc.write(TABLE.replace("| none |", "| no |", 1))
            done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
            self.assertNotEqual(done.returncode, 0)
            self.assertIn("neither any, none nor which headers", done.stderr)


if __name__ == "__main__":
    unittest.main()
