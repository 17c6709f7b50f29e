#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a debugger in batch mode on a program with a file of commands, and
compares what it prints of the values it is asked for with a file of what
is expected.

    run.py gdb GDB PROGRAM COMMANDS EXPECTED [--source FILE] [--safe-path DIR]
           [--skip-unless LINE]
    run.py lldb LLDB PROGRAM COMMANDS EXPECTED --source FILE [--pythonpath DIR]
           [--skip-without-python] [--skip-unless LINE]
    run.py lldb-python LLDB [--pythonpath DIR]

gdb: the printers are sourced by hand with --source; with --safe-path gdb
is let load them itself from there; its `$N = ...` lines are compared.
lldb: the formatters are imported with `command script import`; each
`frame variable` and `script print` command is compared with what it
prints, with the full width addresses of references (which move with the
stack) written as 0x... ; --pythonpath is where lldb's own Python module
is. With --skip-without-python, where lldb runs no Python the test is
skipped (exit status 77), and says why.

With --skip-unless LINE, where the debugger runs the commands and prints no
line LINE, the test is skipped (exit status 77), saying what it printed
instead: LINE is what the debugger itself shows of a value that the
printers hand on to it as it is (an element that is a std::string,
printed through none of them), and a debugger that does not show that
value so here cannot show what is expected of the printers either.

lldb-python: whether lldb, started as the lldb tests start it, runs
Python; exit status 0 if it does, else 1, with what it printed. The build
asks this when it is configured.
"""

import argparse
import difflib
import os
import re
import subprocess
import sys

TIMEOUT_SECONDS = 50
SKIPPED = 77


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


def debugger_environment(args):
    """The environment a debugger runs in, for the tests and the probe
    alike."""
    env = dict(os.environ)
    # lldb's embedded Python takes its home from the first python3 on PATH;
    # a Python manager that put this script's own interpreter there (as
    # pyenv does) would hand lldb a home without the modules it needs.
    own = os.path.dirname(sys.executable)
    if args.kind.startswith("lldb") and own not in ("/usr/bin", "/bin"):
        env["PATH"] = os.pathsep.join(
            folder for folder in env.get("PATH", "").split(os.pathsep)
            if os.path.abspath(folder or ".") != own)
    # lldb imports its formatters as a module: no cache beside them.
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    if args.pythonpath:
        env["PYTHONPATH"] = os.pathsep.join(
            filter(None, [args.pythonpath, env.get("PYTHONPATH")]))
    return env


def debugger_run(args, command):
    return subprocess.run(command, env=debugger_environment(args),
                          capture_output=True, text=True,
                          timeout=TIMEOUT_SECONDS, check=False,
                          stdin=subprocess.DEVNULL)


def lldb_runs_python(args):
    """None if lldb runs Python, else what it printed instead."""
    run = debugger_run(args, [
        args.debugger, "--batch", "--no-lldbinit",
        "-o", "script print('lldb runs' + ' python')"])
    if run.returncode == 0 and "lldb runs python" in run.stdout:
        return None
    return (f"{args.debugger} exited with {run.returncode}, printing:\n"
            f"{run.stdout}{run.stderr}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["gdb", "lldb", "lldb-python"])
    parser.add_argument("debugger")
    parser.add_argument("program", nargs="?")
    parser.add_argument("commands", nargs="?")
    parser.add_argument("expected", nargs="?")
    parser.add_argument("--source")
    parser.add_argument("--safe-path")
    parser.add_argument("--pythonpath")
    parser.add_argument("--skip-without-python", action="store_true")
    parser.add_argument("--skip-unless")
    args = parser.parse_args()
    if args.kind != "lldb-python" and args.expected is None:
        parser.error(f"{args.kind} needs PROGRAM COMMANDS EXPECTED")

    if args.kind == "lldb-python" or args.skip_without_python:
        failure = lldb_runs_python(args)
        if args.kind == "lldb-python":
            if failure is not None:
                print(failure)
            return 0 if failure is None else 1
        if failure is not None:
            print(f"skipped: lldb runs no Python here. {failure}")
            return SKIPPED
    command, printed = {
        "gdb": (gdb_command, gdb_printed),
        "lldb": (lldb_command, lldb_printed),
    }[args.kind]
    run = debugger_run(args, command(args))
    got = printed(run.stdout)
    if (args.skip_unless is not None and run.returncode == 0 and got
            and args.skip_unless not in got):
        print(f"skipped: {args.kind} does not show here what the printers "
              "hand on to it as expected. It printed no line\n"
              f"{args.skip_unless}\nbut, first:")
        sys.stdout.writelines(
            (line if len(line) <= 200 else line[:200] + "...") + "\n"
            for line in got[:2])
        return SKIPPED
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
