#!/usr/bin/env python3
"""doc_links.py on small trees: each case a checkout of a few files, and the
broken pointers it must report (none for a tree whose pointers all lead
somewhere). The cases name broken pointers on purpose; doc_links: not checked."""

import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "doc_links.py")

PAGES = {
    "README.md": "# Game\n\n## How to play\n\nSee [building](docs/building.md#the-builds).\n",
    "docs/building.md": "# Building\n\n## The builds\n\n```\n# not a heading\n```\n\n## The builds\n",
    "docs/screenshots/a.png": "",
}

CASES = [
    # (name, files added to PAGES, what the report must hold; [] = nothing)
    ("every pointer leads somewhere", {
        "docs/testing.md": "Back to [the README](../README.md#how-to-play), "
                           "[the second](building.md#the-builds-1), [a\npicture](screenshots/a.png), "
                           "[the web](https://example.org/x.md#y), [here](#testing).\n# Testing\n",
        "scripts/run.sh": "# see docs/building.md#the-builds and README, \"How to play\"; README.txt there\n",
        "tests/x.py": "SHOTS = 'docs/screenshots'  # README#how-to-play\n",
    }, []),
    ("a page that is not there", {"docs/testing.md": "[b](bench.md)\n"},
     ["docs/testing.md:1: link bench.md: no such file"]),
    ("a heading that is not there", {"docs/testing.md": "[b](building.md#caches)\n"},
     ["docs/testing.md:1: link building.md#caches: building.md has no heading #caches"]),
    ("a heading inside a fenced block is none", {"docs/testing.md": "[b](building.md#not-a-heading)\n"},
     ["building.md has no heading #not-a-heading"]),
    ("a link in the README", {"README.md": "# Game\n\n![shot](docs/screenshots/b.png)\n"},
     ["README.md:3: link docs/screenshots/b.png: no such file"]),
    ("a docs/ mention in a script", {"scripts/test.sh": "# said in docs/windows.md\n"},
     ["scripts/test.sh:1: mention of docs/windows.md: no such file"]),
    ("a docs/ mention with a heading", {"CMakeLists.txt": "# docs/building.md#the-switches\n"},
     ["CMakeLists.txt:1: mention of docs/building.md#the-switches: building.md has no heading #the-switches"]),
    ("a README section gone", {"bench/report.py": '# see README, "Timing bench"\n'},
     ['bench/report.py:1: mention of README, "Timing bench"', "no heading #timing-bench"]),
    ("build folders are not the checkout's", {"build-x/notes.txt": "docs/gone.md\n"}, []),
]


def report(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return r.returncode, r.stdout


def main():
    failures = []
    for name, extra, wanted in CASES:
        code, out = report({**PAGES, **extra})
        if not wanted and (code != 0 or out):
            failures.append("%s: reported %r (exit %d)" % (name, out, code))
        elif wanted and (code != 1 or not all(w in out for w in wanted)):
            failures.append("%s: wanted %r, got %r (exit %d)" % (name, wanted, out, code))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
