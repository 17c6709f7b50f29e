#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the relative links of the documentation: every link and image of
each page that is not a URL names a file of the tree, and where it names a
heading (#anchor), a heading of that page, as GitHub makes anchors of
headings. Each page under docs/ must be linked from README.md.

    links.py ROOT PAGE...

Each PAGE is a path from ROOT, the top of the source tree. Exit status 0
when every link holds, else 1, naming each that does not.
"""

import os
import re
import sys
import unicodedata

FENCE = re.compile(r"^ {0,3}(```|~~~)")
# [text](target "title") and ![alt](target), the target up to a blank or
# the closing parenthesis; and a reference definition, [label]: target.
INLINE = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)(?:\s+#+)?\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(text):
    """(line number, line) of each line outside fenced code blocks."""
    fenced = None
    for number, line in enumerate(text.split("\n"), 1):
        fence = FENCE.match(line)
        if fence and (fenced is None or fence.group(1) == fenced):
            fenced = fence.group(1) if fenced is None else None
            continue
        if fenced is None:
            yield number, line


def without_code_spans(line):
    return re.sub(r"(`+)(.+?)\1", lambda m: " " * len(m.group(0)), line)


def heading_text(markdown):
    """A heading's text as GitHub renders it: code spans kept as their
    text, links as their text, emphasis and HTML tags dropped."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", markdown)
    text = re.sub(r"<[^>]+>", "", text)
    text = re.sub(r"(`+)(.+?)\1", lambda m: m.group(2).strip(), text)
    return re.sub(r"(\*+|(?<!\w)_+|_+(?!\w))", "", text)


def slug(text):
    """GitHub's anchor for a heading: lower case, every character but
    letters, digits, marks, connector punctuation (_), hyphens and blanks
    dropped, blanks made hyphens."""
    kept = []
    for char in text.lower():
        category = unicodedata.category(char)
        if char in " -" or category[0] in "LNM" or category == "Pc":
            kept.append("-" if char == " " else char)
    return "".join(kept)


def anchors(path):
    """The anchors of a page's headings, a repeated one numbered -1, -2..."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    seen = {}
    found = set()
    for _, line in prose_lines(text):
        heading = HEADING.match(line)
        if not heading:
            continue
        base = slug(heading_text(heading.group(2)))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def links(path):
    """(line number, target) of each link and image of a page."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for number, line in prose_lines(text):
        line = without_code_spans(line)
        definition = DEFINITION.match(line)
        if definition:
            yield number, definition.group(1)
            continue
        for match in INLINE.finditer(line):
            yield number, match.group(1)


def broken(root, page, target):
    """Why a link of page to target does not hold, or None."""
    if SCHEME.match(target) or target.startswith("//"):
        return None
    path, _, anchor = target.partition("#")
    here = os.path.dirname(os.path.join(root, page))
    named = os.path.normpath(os.path.join(here, path)) if path else \
        os.path.join(root, page)
    if os.path.relpath(named, root).startswith(os.pardir):
        return "leads out of the tree"
    if not os.path.exists(named):
        return "names no file"
    if not anchor:
        return None
    if not named.endswith(".md"):
        return "names a heading in a file that is not a page"
    if anchor not in anchors(named):
        return f"names no heading of {os.path.relpath(named, root)}"
    return None


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    root, pages = argv[1], argv[2:]
    failed = 0
    linked = set()
    for page in pages:
        for number, target in links(os.path.join(root, page)):
            why = broken(root, page, target)
            if why:
                failed = 1
                print(f"{page}:{number}: the link to {target} {why}",
                      file=sys.stderr)
            elif page == "README.md":
                path = target.partition("#")[0]
                linked.add(os.path.normpath(path))
    for page in pages:
        if page.startswith("docs/") and page not in linked:
            failed = 1
            print(f"README.md links no {page}", file=sys.stderr)
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv))
