#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the header costs to compile, against std::list.

    bench/compile_cost.py [--cxx g++] [--jobs N] [--lines] [--units U ...]
                          [--peer-include HEADER ...]

Compiles each unit of bench/compile/ under callgrind, once written for List
and once for std::list<int> (with <list> and <iostream>), in C++17 and
C++20, and sums the instructions of the compiler proper (the cc1plus
processes; the driver and the assembler are left out). The count repeats
exactly from run to run, whatever else the machine is doing. Prints the six
ratios, List over std::list, and exits 1 if one misses its goal. --lines
also prints how many lines each include preprocesses to (g++ -E -P);
--units measures only the units named. --peer-include compiles the
std::list units with HEADER included first as well (g++ -include), so
that what the list's header costs beyond a standard header it must
include stands apart: the ratios, and the goals, are then against that
peer. CI holds the goals against <list>, <iostream> and <memory>, the
header of std::allocator and std::allocator_traits.
"""

import argparse
import concurrent.futures
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
UNITS = ROOT / "bench" / "compile"
INCLUDE = ROOT / "container"

# unit: (the flags after -std, what it is, goal in C++17, goal in C++20)
GOALS = {
    "include": (["-fsyntax-only"], "the include and an empty main",
                1.10, 1.15),
    "basic": (["-O2", "-c"], "push_back, a walk, back(), pop_back()",
              1.10, 1.15),
    "members": (["-O2", "-c"], "most members, sort() and merge() among them",
                1.50, 1.50),
}
STANDARDS = ("17", "20")


def compiler_instructions(cxx, source, flags):
    """The instructions of every cc1plus process of one compilation."""
    with tempfile.TemporaryDirectory(prefix="compile_cost.") as out:
        subprocess.run(
            [shutil.which("valgrind"), "--tool=callgrind",
             "--trace-children=yes", f"--callgrind-out-file={out}/cg.%p",
             cxx, *flags, f"-I{INCLUDE}", str(pathlib.Path(source).resolve()),
             "-o", os.devnull],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env={**os.environ, "LC_ALL": "C"}, cwd=out)
        total = 0
        found = False
        for path in pathlib.Path(out).glob("cg.*"):
            text = path.read_text(errors="replace")
            command = re.search(r"^cmd:\s*(\S+)", text, re.M)
            if command is None or not command.group(1).endswith("cc1plus"):
                continue
            count = re.search(r"^(?:summary|totals):\s*(\d+)", text, re.M)
            if count is None:
                raise RuntimeError(f"no total in {path.name} for {source}")
            total += int(count.group(1))
            found = True
        if not found:
            raise RuntimeError(f"no cc1plus under callgrind for {source}")
        return total


def preprocessed_lines(cxx, source, standard):
    text = subprocess.run(
        [cxx, f"-std=c++{standard}", f"-I{INCLUDE}", "-E", "-P", str(source)],
        check=True, capture_output=True, text=True).stdout
    return text.count("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cxx", default="g++")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--lines", action="store_true")
    parser.add_argument("--units", nargs="+", choices=GOALS, default=GOALS)
    parser.add_argument("--peer-include", nargs="+", default=[],
                        metavar="HEADER")
    args = parser.parse_args()
    peer_flags = [flag for header in args.peer_include
                  for flag in ("-include", header)]
    goals = {unit: GOALS[unit] for unit in GOALS if unit in args.units}

    runs = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for unit, (flags, _, _, _) in goals.items():
            for standard in STANDARDS:
                for kind in ("list", "std"):
                    runs[unit, standard, kind] = pool.submit(
                        compiler_instructions, args.cxx,
                        UNITS / f"{unit}_{kind}.cpp",
                        [f"-std=c++{standard}", *flags,
                         *(peer_flags if kind == "std" else [])])
    missed = []
    print(f"{'unit':<8} {'std':<6} {'List':>14} {'std::list':>14}"
          f" {'ratio':>6} {'goal':>6}")
    for unit, (_, what, *limits) in goals.items():
        for standard, goal in zip(STANDARDS, limits):
            mine = runs[unit, standard, "list"].result()
            peer = runs[unit, standard, "std"].result()
            ratio = mine / peer
            verdict = "" if ratio <= goal else "  MISSED"
            if verdict:
                missed.append(f"{unit} C++{standard}")
            print(f"{unit:<8} C++{standard:<3} {mine:>14,} {peer:>14,}"
                  f" {ratio:>5.3f}x {goal:>5.2f}x{verdict}")
    print("units: " + "; ".join(f"{unit}: {what}"
                                for unit, (_, what, *_) in goals.items()))
    if peer_flags:
        print("std::list's units also include: "
              + ", ".join(f"<{header}>" for header in args.peer_include))
    if args.lines:
        for standard in STANDARDS:
            mine = preprocessed_lines(args.cxx, UNITS / "include_list.cpp",
                                      standard)
            peer = preprocessed_lines(args.cxx, UNITS / "include_std.cpp",
                                      standard)
            print(f"preprocessed lines, C++{standard}: list.hpp {mine},"
                  f" <list> and <iostream> {peer}")
    if missed:
        print("compile cost goal missed: " + ", ".join(missed),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
