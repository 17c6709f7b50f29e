#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The documentation's examples. Each ```cpp block of a page is a whole
program, and the ```text block right after it is what the program writes
to standard output, byte for byte.

    examples.py extract ROOT OUT PAGE...
    examples.py run WHERE EXPECTED -- COMMAND...
    examples.py format ROOT CLANG_FORMAT PAGE...
    examples.py program ROOT PAGE NAME -- COMMAND...

Each PAGE is a path from ROOT, the top of the source tree.

extract: writes each example of the pages to OUT/NAME.cpp, headed by a
#line directive so that the compiler speaks of the page, and its output to
OUT/NAME.txt (none where the block has no output block after it); prints
one line an example, "NAME PAGE:LINE NEEDS", NEEDS being memory_resource
for an example that includes <memory_resource> or <circular_list/pmr.hpp>,
else -. Files of examples no longer there are removed.

run: runs COMMAND (an example, through an emulator where there is one) and
compares what it writes with EXPECTED; it must exit with status 0 and
write nothing to standard error.

format: each example as clang-format, reading ROOT/.clang-format, leaves
it.

program: the ```text block right after the ```sh block whose last command
runs NAME is what COMMAND writes.
"""

import difflib
import os
import re
import subprocess
import sys

TIMEOUT_SECONDS = 50
NEEDS_MEMORY_RESOURCE = re.compile(
    r"^\s*#\s*include\s*<(memory_resource|circular_list/pmr\.hpp)>", re.M)


def blocks(path):
    """The fenced blocks of a page: (language, first line, text, next),
    next being the block that follows with only blank lines between, or
    None."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        opened = re.fullmatch(r"```(\S*)\s*", lines[i])
        if not opened:
            i += 1
            continue
        start = i + 1
        end = start
        while end < len(lines) and lines[end] != "```":
            end += 1
        if end == len(lines):
            sys.exit(f"{path}:{i + 1}: a code block that is never closed")
        text = "".join(line + "\n" for line in lines[start:end])
        found.append([opened.group(1), start + 1, text, None, end + 1])
        i = end + 1
    for block, after in zip(found, found[1:]):
        between = lines[block[4]:after[1] - 2]
        if all(not line.strip() for line in between):
            block[3] = after
    return [tuple(block[:4]) for block in found]


def examples(root, page):
    """(name, first line, code, output or None) of each example."""
    stem = os.path.splitext(page)[0].replace("/", "_")
    found = []
    for language, line, text, following in blocks(os.path.join(root, page)):
        if language != "cpp":
            continue
        output = None
        if following is not None and following[0] == "text":
            output = following[2]
        found.append((f"{stem}_{len(found) + 1}", line, text, output))
    return found


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8", newline="") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def extract(root, out, pages):
    os.makedirs(out, exist_ok=True)
    written = set()
    for page in pages:
        source = os.path.abspath(os.path.join(root, page))
        source = source.replace("\\", "\\\\").replace('"', '\\"')
        for name, line, code, output in examples(root, page):
            write_if_changed(os.path.join(out, name + ".cpp"),
                             f'#line {line} "{source}"\n{code}')
            written.add(name + ".cpp")
            if output is not None:
                write_if_changed(os.path.join(out, name + ".txt"), output)
                written.add(name + ".txt")
            needs = ("memory_resource" if NEEDS_MEMORY_RESOURCE.search(code)
                     else "-")
            print(f"{name} {page}:{line} {needs}")
    for stale in set(os.listdir(out)) - written:
        if stale.endswith((".cpp", ".txt")):
            os.remove(os.path.join(out, stale))
    return 0


def differences(expected, got, what):
    shown = difflib.unified_diff(
        [repr(line) + "\n" for line in expected.splitlines(True)],
        [repr(line) + "\n" for line in got.splitlines(True)],
        f"{what}, as shown", f"{what}, as written")
    return "".join(shown)


def compare(command, expected, what):
    """Runs command; 0 if it writes exactly expected, else 1, saying why."""
    run = subprocess.run(command, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=TIMEOUT_SECONDS,
                         check=False)
    got = run.stdout.decode("utf-8", "backslashreplace")
    failed = []
    if run.returncode != 0:
        failed.append(f"exited with status {run.returncode}")
    if run.stderr:
        failed.append("wrote to standard error:\n"
                      + run.stderr.decode("utf-8", "backslashreplace"))
    if got != expected:
        failed.append("wrote what the page does not show (each line as a "
                      "Python string):\n" + differences(expected, got, what))
    for reason in failed:
        print(f"{what}: {reason}", file=sys.stderr)
    return 1 if failed else 0


def run_example(where, expected_path, command):
    if not os.path.exists(expected_path):
        print(f"{where}: the example is not followed by a ```text block of "
              "what it writes", file=sys.stderr)
        return 1
    with open(expected_path, encoding="utf-8", newline="") as f:
        expected = f.read()
    return compare(command, expected, where)


def check_format(root, clang_format, pages):
    failed = 0
    assumed = os.path.join(root, "example.cpp")
    for page in pages:
        for _, line, code, _ in examples(root, page):
            formatted = subprocess.run(
                [clang_format, f"--assume-filename={assumed}"],
                input=code.encode("utf-8"), capture_output=True,
                timeout=TIMEOUT_SECONDS, check=True).stdout.decode("utf-8")
            if formatted != code:
                failed = 1
                print(f"{page}:{line}: the example is not as clang-format "
                      "writes it:\n" + "".join(difflib.unified_diff(
                          code.splitlines(True), formatted.splitlines(True),
                          "as shown", "as clang-format writes it")),
                      file=sys.stderr)
    return failed


def check_program(root, page, name, command):
    runs = [(line, following) for language, line, text, following
            in blocks(os.path.join(root, page))
            if language == "sh" and text.strip().endswith(name)]
    if len(runs) != 1:
        print(f"{page}: {len(runs)} ```sh blocks end by running {name}, "
              "not one", file=sys.stderr)
        return 1
    line, following = runs[0]
    if following is None or following[0] != "text":
        print(f"{page}:{line}: the command is not followed by a ```text "
              f"block of what {name} writes", file=sys.stderr)
        return 1
    return compare(command, following[2], f"{page}:{following[1]}")


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    kind, args = argv[1], argv[2:]
    command = args[args.index("--") + 1:] if "--" in args else []
    if kind == "extract" and len(args) >= 3:
        return extract(args[0], args[1], args[2:])
    if kind == "run" and len(args) >= 4 and args[2] == "--":
        return run_example(args[0], args[1], command)
    if kind == "format" and len(args) >= 3:
        return check_format(args[0], args[1], args[2:])
    if kind == "program" and len(args) >= 5 and args[3] == "--":
        return check_program(args[0], args[1], args[2], command)
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
