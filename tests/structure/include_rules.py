#!/usr/bin/env python3
"""Checks that the source tree keeps the include rules docs/ARCHITECTURE.md states.

usage: include_rules.py SOURCE_DIR

Reads the table between the "include rules" markers of docs/ARCHITECTURE.md:
each row names a folder (or a file), the folders its files may include, and
whether they may include Qt headers. Every .h and .cpp file under those
folders takes the row of its longest matching path; an include of the
project's own ("folder/file.h") must name its own folder or one the row
allows (never tools/, bench/ or tests/), and an include of a Qt header (<Q...>) needs "yes" in the row.
Prints each broken rule and exits 1 when there is any.
"""

import os
import re
import sys


def rules_of(doc):
    text = open(doc, encoding="utf-8").read()
    table = re.search(r"<!-- include rules: begin -->(.*?)<!-- include rules: end -->", text, re.S)
    if not table:
        sys.exit("%s has no include rules table" % doc)
    rules = {}
    for line in table.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue
        allowed = re.findall(r"`([^`]+)`", cells[1])
        rules[cells[0].strip("`")] = (allowed, cells[2] == "yes")
    if not rules:
        sys.exit("the include rules table of %s has no rows" % doc)
    return rules


def row_of(path, rules):
    """The longest rule path that is the file itself or a folder holding it."""
    best = None
    for name in rules:
        if path == name or (name.endswith("/") and path.startswith(name)):
            if best is None or len(name) > len(best):
                best = name
    return best


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[1]
    rules = rules_of(os.path.join(root, "docs", "ARCHITECTURE.md"))
    folders = {name.split("/")[0] for name in rules}
    broken, checked = [], 0
    for top in sorted(folders):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")
                row = row_of(path, rules)
                if row is None:
                    continue
                allowed, qt = rules[row]
                own = row if row.endswith("/") else row.rsplit("/", 1)[0] + "/"
                checked += 1
                for n, line in enumerate(open(os.path.join(root, path), encoding="utf-8"), 1):
                    m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == "<":
                        if re.match(r"Q", target) and not qt:
                            broken.append("%s:%d includes the Qt header <%s>" % (path, n, target))
                        continue
                    if "/" not in target:
                        continue  # a file of the same folder
                    layer = row_of(target, rules)
                    if layer is not None and (layer == own or layer in allowed):
                        continue
                    broken.append("%s:%d includes %s (%s may include %s)"
                                  % (path, n, target, row, " ".join(allowed) or "only its own folder"))
    for b in broken:
        print(b)
    print("%d files checked against %d rules: %s" % (checked, len(rules), "%d broken" % len(broken) if broken
                                                     else "all hold"))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
