#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""sort() of 2^20 and 2^22 random values against the memory floor (one walk
in list order, every cell relinked once in sorted order) and std::list's
sort, on a list just built and on a scattered one; and sort() where its
allocator refuses it the temporary array.

    bench/sort_floor.py [BUILD_DIR] [--rounds R] [--cpu N] [--quick]
                        [--out FILE]

Every figure is one run of bench/sort_floor in a process of its own, pinned
to CPU N with taskset; the rounds go through every figure in turn, and each
figure is the median of its rounds. Prints the table of times and the goal
rows for the ratios; times are reported, never failed on. A full run also
writes the tables to bench/results/sort_floor.md and into docs/costs.md
between its markers, and every round's figures to
bench/results/sort_floor.json; --quick measures 2^20 only, in fewer
rounds (CI's run), and writes nothing but what --out asks for. --out
writes the figures as JSON to FILE.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from measure import measured_commit, write_into_costs  # noqa: E402 pylint: disable=C0413

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FIGURES = ("floor", "list", "list_no_array", "std_list")
SHAPES = ("built", "scattered")
TITLES = {"floor": "floor", "list": "List::sort()",
          "list_no_array": "List::sort(), no array",
          "std_list": "std::list::sort()"}
# (shape, peer, most list / peer)
GOALS = (("built", "floor", 5.0), ("built", "std_list", 0.10),
         ("scattered", "floor", 1.20), ("scattered", "std_list", 0.28))


def one(build, cpu, figure, shape, n):
    done = subprocess.run(
        ["taskset", "-c", str(cpu), os.path.join(build, "bench/sort_floor"),
         figure, shape, str(n)],
        check=True, stdout=subprocess.PIPE, text=True)
    return float(done.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?",
                        default=os.path.join(ROOT, "build/release"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cpu", type=int, default=2)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--out")
    args = parser.parse_args()
    sizes = (1 << 20,) if args.quick else (1 << 20, 1 << 22)
    rounds = 3 if args.quick else args.rounds
    seen = {(f, s, n): [] for f in FIGURES for s in SHAPES for n in sizes}
    for _ in range(rounds):
        for key in seen:
            seen[key].append(one(args.build, args.cpu, *key))
    median = {key: statistics.median(ms) for key, ms in seen.items()}

    lines = [f"Measured on commit {measured_commit()}: {rounds} rounds, on "
             f"CPU {args.cpu}; the median of each figure's rounds.", "",
             "| n | list | " + " | ".join(TITLES[f] + " (ms)" for f in FIGURES)
             + " |", "|---|---|" + "---:|" * len(FIGURES)]
    for n in sizes:
        for shape in SHAPES:
            lines.append(f"| 2^{n.bit_length() - 1} | {shape} | "
                         + " | ".join(f"{median[(f, shape, n)]:.1f}"
                                      for f in FIGURES) + " |")
    lines += ["", "| goal | measured | limit | |", "|---|---:|---:|---|"]
    for n in sizes:
        for shape, peer, limit in GOALS:
            r = median[("list", shape, n)] / median[(peer, shape, n)]
            lines.append(
                f"| 2^{n.bit_length() - 1} {shape}: List::sort() / "
                f"{TITLES[peer]} | {r:.3f} | {limit:.2f} | "
                f"{'met' if r <= limit else 'missed (time: reported only)'} |")
    print("\n".join(lines))
    figures = {f"{fig} {shape} {n}": ms for (fig, shape, n), ms in seen.items()}
    results = os.path.join(HERE, "results")
    for path, text in (
            (args.out, json.dumps(figures, indent=1)),
            (None if args.quick else os.path.join(results, "sort_floor.json"),
             json.dumps(figures, indent=1)),
            (None if args.quick else os.path.join(results, "sort_floor.md"),
             "# Results of bench/sort_floor.py\n\n" + "\n".join(lines))):
        if path:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text + "\n")
    if not args.quick:
        write_into_costs("bench/sort_floor.py", lines)


if __name__ == "__main__":
    main()
