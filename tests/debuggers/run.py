#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a debugger in batch mode on a program with a file of commands, and
compares what it prints of the values it is asked for with a file of what
is expected.

    run.py gdb GDB PROGRAM COMMANDS EXPECTED [--source FILE] [--safe-path DIR]
    run.py lldb LLDB PROGRAM COMMANDS EXPECTED --source FILE [--pythonpath DIR]

gdb: the printers are sourced by hand with --source; with --safe-path gdb
is let load them itself from there; its `$N = ...` lines are compared.
lldb: the formatters are imported with `command script import`; each
`frame variable` and `script print` command is compared with what it
prints, with the full width addresses of references (which move with the
stack) written as 0x... ; --pythonpath is where lldb's own Python module
is.
"""

import argparse
import difflib
import os
import re
import subprocess
import sys

TIMEOUT_SECONDS = 50


def gdb_command(args):
    command = [args.debugger, "-batch", "-nx"]
    if args.safe_path:
        command += ["-iex", f"add-auto-load-safe-path {args.safe_path}"]
    if args.source:
        command += ["-ex", f"source {args.source}"]
    return command + ["-x", args.commands, args.program]


def gdb_printed(out):
    return [line for line in out.splitlines() if re.match(r"\$\w+ = ", line)]


def lldb_command(args):
    return [args.debugger, "--batch", "--no-lldbinit",
            "-o", f"command script import {args.source}",
            "-s", args.commands, args.program]


def lldb_printed(out):
    printed = []
    keep = False
    for line in out.splitlines():
        if line.startswith("(lldb) "):
            keep = line.startswith(("(lldb) frame variable",
                                    "(lldb) script print"))
        if keep:
            printed.append(re.sub(r"\b0x[0-9a-f]{16}\b", "0x...", line))
    return printed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["gdb", "lldb"])
    parser.add_argument("debugger")
    parser.add_argument("program")
    parser.add_argument("commands")
    parser.add_argument("expected")
    parser.add_argument("--source")
    parser.add_argument("--safe-path")
    parser.add_argument("--pythonpath")
    args = parser.parse_args()

    env = dict(os.environ)
    # lldb's embedded Python takes its home from the first python3 on PATH;
    # a Python manager that put this script's own interpreter there (as
    # pyenv does) would hand lldb a home without the modules it needs.
    own = os.path.dirname(sys.executable)
    if args.kind == "lldb" and own not in ("/usr/bin", "/bin"):
        env["PATH"] = os.pathsep.join(
            folder for folder in env.get("PATH", "").split(os.pathsep)
            if os.path.abspath(folder or ".") != own)
    # lldb imports its formatters as a module: no cache beside them.
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    if args.pythonpath:
        env["PYTHONPATH"] = os.pathsep.join(
            filter(None, [args.pythonpath, env.get("PYTHONPATH")]))
    command, printed = {
        "gdb": (gdb_command, gdb_printed),
        "lldb": (lldb_command, lldb_printed),
    }[args.kind]
    run = subprocess.run(command(args), env=env, capture_output=True,
                         text=True, timeout=TIMEOUT_SECONDS, check=False,
                         stdin=subprocess.DEVNULL)
    got = printed(run.stdout)
    with open(args.expected, encoding="utf-8") as file:
        expected = file.read().splitlines()
    if run.returncode == 0 and got == expected:
        return 0
    print(f"{args.kind} exited with {run.returncode}; what it printed, "
          "against what was expected:")
    sys.stdout.writelines(
        line + "\n" for line in difflib.unified_diff(
            expected, got, "expected", "printed", lineterm=""))
    print(f"--- its whole output:\n{run.stdout}\n--- its errors:\n"
          f"{run.stderr}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
