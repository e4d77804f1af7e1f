#!/usr/bin/env python3
"""Checks that the source tree keeps the include rules docs/ARCHITECTURE.md states.

usage: include_rules.py SOURCE_DIR

Reads the table between the "include rules" markers of docs/ARCHITECTURE.md:
each row names a folder (or a file), the folders its files may include, and
which headers beyond the C++ standard library and the project's own it may
include: "any", "none", or a list of header paths or folders (`boost/multiprecision/`).
Every .h and .cpp file under those folders takes the row of its longest
matching path.

- An include in quotes is the project's own: "file.h" must be a file of
  the including file's folder, "folder/file.h" must name the file's own
  folder or one the row allows (never tools/, bench/ or tests/).
- An include in angle brackets must be a header of the C++ standard library
  (<vector>, <cstdint>; not the C forms <stdint.h>, which come with a
  system's own headers) unless the row allows it: so <windows.h>,
  <emscripten.h>, <pulse/...>, <X11/...>, <sndfile.h> and any Qt header
  stay out of the game's own layers.

Prints each broken rule and exits 1 when there is any.
"""

import os
import re
import sys

# The headers of the C++20 standard library, the C library's in their <c...> form.
STANDARD_HEADERS = set("""
    algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts
    condition_variable coroutine deque exception execution filesystem format forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator
    latch limits list locale map memory memory_resource mutex new numbers numeric optional
    ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
    source_location span sstream stack stdexcept stop_token streambuf string string_view
    syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
    unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
    cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())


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
        if cells[2] == "any":
            others = None
        elif cells[2] == "none":
            others = []
        else:
            others = re.findall(r"`([^`]+)`", cells[2])
            if not others:
                sys.exit("%s: the row of %s says neither any, none nor which headers" % (doc, cells[0]))
        rules[cells[0].strip("`")] = (allowed, others)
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


def other_header_allowed(target, others):
    if others is None:
        return True
    return any(target == o or (o.endswith("/") and target.startswith(o)) for o in others)


def broken_includes(root, path, rules):
    """Each include of the file at path (relative to root) that its row does not allow."""
    row = row_of(path, rules)
    allowed, others = rules[row]
    own = row if row.endswith("/") else row.rsplit("/", 1)[0] + "/"
    folder = os.path.dirname(os.path.join(root, path))
    broken = []
    for n, line in enumerate(open(os.path.join(root, path), encoding="utf-8"), 1):
        m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
        if not m:
            continue
        kind, target = m.groups()
        if kind == "<":
            if target in STANDARD_HEADERS or other_header_allowed(target, others):
                continue
            broken.append("%s:%d includes <%s>, which is neither the C++ standard library's nor one %s may include (%s)"
                          % (path, n, target, row, "none" if not others else " ".join(others)))
            continue
        if "/" not in target:
            if os.path.isfile(os.path.join(folder, target)):
                continue
            broken.append('%s:%d includes "%s", which is no file of its own folder' % (path, n, target))
            continue
        layer = row_of(target, rules)
        if layer is not None and (layer == own or layer in allowed):
            continue
        broken.append("%s:%d includes %s (%s may include %s)"
                      % (path, n, target, row, " ".join(allowed) or "only its own folder"))
    return broken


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
                if row_of(path, rules) is None:
                    continue
                checked += 1
                broken += broken_includes(root, path, rules)
    for b in broken:
        print(b)
    print("%d files checked against %d rules: %s" % (checked, len(rules), "%d broken" % len(broken) if broken
                                                     else "all hold"))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
