#!/usr/bin/env python3
"""Checks that the documentation's pointers lead somewhere.

usage: doc_links.py SOURCE_DIR

- Every relative link of README.md and docs/*.md ([text](path#heading),
  <img src="path">) names a file or folder that exists, relative to the page;
  where it names a heading (#heading), the page it leads to has that heading.
- Every mention in the source tree (code, scripts, tests, their comments, the
  pages themselves) of a path under docs/ names a file or folder of the
  checkout, and the heading where one follows it after a #; every mention of
  a section of the README (its name followed by # and the heading's anchor,
  or by a comma and the heading in double quotes) names a heading the README
  has.

A file that says doc_links, a colon and "not checked" (the cases of this check's own
test, broken on purpose) is left out of the mentions' check.

A heading is named as GitHub names its anchor: lower case, punctuation left
out, spaces as hyphens, a repeated heading with -1, -2 ... Prints each broken
pointer as FILE:LINE: what, and exits 1 when there is any.
"""

import os
import re
import sys

SKIP_DIRS = {".git", ".cache", "node_modules", "__pycache__"}
FENCE = re.compile(r"^\s*(```|~~~)")
LINK = re.compile(r"\[[^\]]*\]\(\s*([^)\s]+)(?:\s+\"[^\"]*\")?\s*\)|<img\s[^>]*src=\"([^\"]+)\"")
DOCS_MENTION = re.compile(r"(?<![\w./-])docs/[\w./-]*[\w/](?:#[\w-]+)?")
README_MENTION = re.compile(r"\bREADME(?:\.md)?(?:#([\w-]+)|, \"([^\"]+)\")")


def slug(heading):
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def anchors(path, cache={}):
    """The anchors of the headings of the markdown file at path."""
    if path not in cache:
        found, seen, fenced = set(), {}, False
        with open(path, encoding="utf-8") as f:
            for line in f:
                if FENCE.match(line):
                    fenced = not fenced
                    continue
                m = None if fenced else re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
                if m:
                    base = slug(m.group(1))
                    n = seen.get(base, 0)
                    seen[base] = n + 1
                    found.add(base if n == 0 else "%s-%d" % (base, n))
        cache[path] = found
    return cache[path]


def unfenced_lines(text):
    """(line number, line) of the text outside fenced code blocks."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced:
            yield number, line


def check_target(path, anchor, where, what, problems):
    if not os.path.exists(path):
        problems.append("%s: %s: no such file" % (where, what))
    elif anchor is not None:
        if not path.endswith(".md") or os.path.isdir(path):
            problems.append("%s: %s: a heading of a file that is no markdown page" % (where, what))
        elif anchor not in anchors(path):
            problems.append("%s: %s: %s has no heading #%s" % (where, what, os.path.basename(path), anchor))


def check_page(root, page, problems):
    """The relative links of one markdown page."""
    text = open(page, encoding="utf-8").read()
    rel = os.path.relpath(page, root)
    # Link texts may run over a line break: look for links in the whole
    # text, fenced blocks blanked, and count lines up to each.
    kept = dict(unfenced_lines(text))
    blanked = "\n".join(kept.get(n, "") for n in range(1, len(text.splitlines()) + 1))
    for m in LINK.finditer(blanked):
        target = m.group(1) or m.group(2)
        if re.match(r"[a-z][a-z0-9+.-]*:", target):
            continue  # a web address or mailto:
        where = "%s:%d" % (rel, blanked.count("\n", 0, m.start()) + 1)
        path, _, anchor = target.partition("#")
        full = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        check_target(full, anchor if "#" in target else None, where, "link %s" % target, problems)


def check_mentions(root, file, problems):
    """The docs/ and README mentions of one file of the tree."""
    try:
        text = open(file, encoding="utf-8").read()
    except (UnicodeDecodeError, OSError):
        return  # a picture, a sound, a binary
    if "doc_links: " + "not checked" in text:
        return
    rel = os.path.relpath(file, root)
    for number, line in enumerate(text.splitlines(), 1):
        where = "%s:%d" % (rel, number)
        for m in DOCS_MENTION.finditer(line):
            path, _, anchor = m.group(0).partition("#")
            check_target(os.path.join(root, path), anchor or None, where, "mention of %s" % m.group(0), problems)
        for m in README_MENTION.finditer(line):
            anchor = m.group(1) or slug(m.group(2))
            check_target(os.path.join(root, "README.md"), anchor, where, "mention of %s" % m.group(0), problems)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    root = os.path.abspath(argv[1])
    problems = []
    docs = os.path.join(root, "docs")
    pages = [os.path.join(root, "README.md")]
    if os.path.isdir(docs):
        pages += sorted(os.path.join(docs, n) for n in os.listdir(docs) if n.endswith(".md"))
    for page in pages:
        if os.path.exists(page):
            check_page(root, page, problems)
    for folder, dirs, files in os.walk(root):
        # Build folders and installed packages are no part of the checkout.
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not (folder == root and d.startswith("build")))
        for name in sorted(files):
            check_mentions(root, os.path.join(folder, name), problems)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
