#!/usr/bin/env python3
"""Whole-program CPU time of list_driver against the floor (a C program that
makes the same seven write calls and nothing else) and against the program
that writes the transcript from string literals, timed with hyperfine.

    bench/cpu_time.py [BUILD_DIR] [--rounds N] [--runs N] [--json FILE]

BUILD_DIR defaults to build/release. Each round runs hyperfine once over the
three programs (no shell, warm-up runs first), in an order that rotates from
round to round, and takes each program's CPU time per run as user plus
system time. A round's ratios compare programs timed within seconds of each
other; the figures reported are the medians of the rounds' ratios. With
--json, every round's hyperfine summaries are written to FILE.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

PROGRAMS = (
    ("floor", "bench/transcript_floor"),
    ("list_driver", "list_driver"),
    ("literal", "bench/literal_transcript"),
)


def run_round(build, order, runs, warmup):
    """CPU seconds per run of each program in `order`, by hyperfine."""
    with tempfile.TemporaryDirectory() as scratch:
        export = os.path.join(scratch, "round.json")
        commands = [os.path.join(build, PROGRAMS[i][1]) for i in order]
        subprocess.run(
            ["hyperfine", "-N", "--style", "none", "--warmup", str(warmup),
             "--runs", str(runs), "--export-json", export, *commands],
            check=True, stdout=subprocess.DEVNULL)
        with open(export, encoding="utf-8") as f:
            results = json.load(f)["results"]
    cpu = {}
    for i, result in zip(order, results):
        cpu[PROGRAMS[i][0]] = result["user"] + result["system"]
    # The summaries only: every run's wall time would swell the file.
    summaries = [{k: v for k, v in result.items() if not isinstance(v, list)}
                 for result in results]
    return cpu, summaries


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--json")
    args = parser.parse_args(argv[1:])

    rounds = []
    raw = []
    for r in range(args.rounds):
        shift = r % len(PROGRAMS)
        order = [(i + shift) % len(PROGRAMS) for i in range(len(PROGRAMS))]
        if r % 2 == 1:
            order.reverse()
        cpu, results = run_round(args.build, order, args.runs,
                                 max(10, args.runs // 10))
        rounds.append(cpu)
        raw.append(results)

    print(f"CPU time per run (user + system), {args.rounds} rounds of "
          f"{args.runs} runs each, medians of the rounds")
    print(f"{'program':<14} {'us per run':>11} {'/ floor':>8}")
    vs_floor = {}
    for name, _ in PROGRAMS:
        per_run = statistics.median(c[name] for c in rounds) * 1e6
        vs_floor[name] = statistics.median(c[name] / c["floor"]
                                           for c in rounds)
        print(f"{name:<14} {per_run:>11.1f} {vs_floor[name]:>8.3f}")
    vs_literal = statistics.median(c["list_driver"] / c["literal"]
                                   for c in rounds)
    driver = vs_floor["list_driver"]
    verdict = "met" if driver <= 1.15 else "MISSED"
    print(f"list_driver / floor: {driver:.3f} (goal <= 1.15: {verdict}); "
          f"list_driver / literal: {vs_literal:.3f}")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({"rounds": raw}, f, indent=1)


if __name__ == "__main__":
    main(sys.argv)
