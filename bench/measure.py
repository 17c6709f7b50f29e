#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Measures List against std::list and against the floors, and writes every
result the README cites: instruction counts under callgrind, Google
Benchmark timings, the whole program's CPU time under hyperfine and its
write calls under strace, then the tables and charts made of them.

    bench/measure.py [BUILD_DIR] [--out DIR] [--quick] [--only PART,...]
                     [--readme]

BUILD_DIR defaults to build/release (cmake --workflow --preset release).
The results go to bench/results: counts.json, list_bench.json,
cpu_time.json and writes.json, the tables in tables.md, and push_pop.png,
sort.png and splice.png. A full run also writes the headline table into
README.md between its two markers; --only reruns some of the parts counts,
times, cpu and writes, reads the others back from the last results, and
leaves README.md alone unless --readme is given. --quick measures the
sizes the goals need and times briefly, into a scratch directory (or
--out): CI runs it.

Instruction counts repeat exactly for the same binary and input however
busy the machine is; they are the figures the goals are set in, and a
missed goal ends the run with status 1. Times are reported beside them,
and their goals reported as met or missed, never failing the run.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import typing

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PARTS = ("counts", "times", "cpu", "writes")


def run_quiet(command, **kwargs):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, **kwargs)


class Workload(typing.NamedTuple):
    """A workload of bench/workloads.hpp as the tables name it (with its
    unit), the containers List is held against, and the sizes counted in
    a full and in a quick run."""
    label: str
    peers: tuple
    full: tuple
    quick: tuple


SORT_SIZES = (16, 64, 256, 1024, 4096, 16384, 65536, 262144, 1 << 20)
# The orders sort() finds its way through (the workload sort_<name>), and
# what each of them is, beside any order, in order and reversed.
SORT_SHAPES = {
    "sorted_prefix": "in order for the first 40",
    "first_half_sorted": "in order for the first half",
    "second_half_sorted": "in order for the second half",
    "swapped": "in order but for 1 in 100 pairs anywhere swapped",
    "sorted_appended": "in order, then 100 in any order",
    "sawtooth": "in runs of 1000 in order",
    "organ_pipe": "rising, then falling",
    "four_values": "of four values only",
    "reversed_ties": "in reverse order, each 8 times",
    "sorted_tail": "in any order but the last 40, in order",
}
WORKLOADS = {
    "cycle": Workload("push_back then pop_back (per element)",
                      ("std_list", "floor"), (1, 64, 4096, 262144), (1, 64)),
    "life": Workload("a whole life: construct, push n, pop n, destroy "
                     "(per life)", ("std_list",), (0, 1, 8, 16, 32, 64),
                     (0, 64)),
    "back": Workload("back() read and written, of n (per access)",
                     ("std_list",), (262144,), (4096,)),
    "print": Workload("print() (per element)", ("direct",),
                      (1, 64, 4096, 32768), (64,)),
    "insert_erase": Workload("insert + erase in the middle of n (per "
                             "operation)", ("std_list",), (1024,), (1024,)),
    "front_cycle": Workload("push_front n, then front + pop_front (per "
                            "element)", ("std_list",), (64,), (64,)),
    "copy": Workload("copy-construct n random values (per element)",
                     ("std_list",), (4096,), (4096,)),
    "remove_if": Workload("remove_if the even of n random values (per "
                          "element)", ("std_list",), (65536,), (65536,)),
    "reverse": Workload("reverse n (per element)", ("std_list",), (4096,),
                        (4096,)),
    "merge": Workload("merge two sorted lists of n (per element)",
                      ("std_list",), (32768,), (32768,)),
    "sort_random": Workload("sort() of n random values (per element)",
                            ("list_merge", "std_list"), SORT_SIZES,
                            (16, 64, 1024, 65536, 1 << 20)),
    "sort_few": Workload("sort() of n values 0 to 99 (per element)",
                         ("std_list",), (65536,), (65536,)),
    "sort_sorted": Workload("sort() of n values in order (per element)",
                            ("list_merge", "std_list"), (65536,), (65536,)),
    "sort_reversed": Workload("sort() of n values in reverse order (per "
                              "element)", ("list_merge", "std_list"),
                              (65536,), (65536,)),
    "sort_nearly_sorted": Workload("sort() of n values in order but for a "
                                   "pair in 64 (per element)",
                                   ("list_merge", "std_list"), (65536,),
                                   (65536,)),
    **{f"sort_{shape}": Workload(f"sort() of n values {label} (per element)",
                                 ("std_list",), (1 << 16,), (1 << 16,))
       for shape, label in SORT_SHAPES.items()},
    "splice": Workload("splice a range of n to another list (per splice)",
                       ("std_list",), (1, 4, 16, 64, 256, 1024, 4096),
                       (1, 4096)),
}
PEER_NAMES = {"list": "List", "std_list": "std::list", "floor": "floor",
              "list_merge": "merge sort", "direct": "direct std::cout"}
PROGRAMS = (("list_driver", "list_driver"),
            ("literal_transcript", "bench/literal_transcript"),
            ("transcript_floor", "bench/transcript_floor"))


# ---------------------------------------------------------------- counts --

def callgrind(build, program, args=(), collect=("--collect-atstart=no",)):
    """Instructions callgrind collects for one run of `program`, under an
    empty environment (the C library's start-up walks every variable), and
    what the program wrote to standard error."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "cg")
        done = subprocess.run(
            ["env", "-i", shutil.which("valgrind"), "--tool=callgrind",
             f"--callgrind-out-file={out}", *collect,
             os.path.join(build, program), *[str(a) for a in args]],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            text=True)
        with open(out, encoding="utf-8") as f:
            for line in f:
                if line.startswith(("summary:", "totals:")):
                    return int(line.split()[1]), done.stderr
    raise RuntimeError(f"no total from callgrind for {program} {args}")


def per_item(build, workload, container, n):
    """Instructions per item of one workload's measured runs."""
    repeats = max(1, min(64, 65536 // max(n, 1)))
    total, err = callgrind(build, "bench/count",
                           (workload, container, n, repeats))
    items = int(re.search(r"items (\d+)", err).group(1))
    return total / (repeats * items)


def counts(build, quick):
    result = {"workloads": {}}
    for name, w in WORKLOADS.items():
        result["workloads"][name] = {
            n: {c: per_item(build, name, c, n) for c in ("list",) + w.peers}
            for n in (w.quick if quick else w.full)}
    # The heap sentinel is a fixed cost and each element saves a fixed
    # amount, so the two lives cross at most once: bisect for the crossing.
    life = result["workloads"]["life"]
    ahead = [n for n, c in life.items() if c["list"] < c["std_list"]]
    behind = [n for n, c in life.items() if c["list"] >= c["std_list"]]
    if ahead and behind:
        low, high = max(n for n in behind if n < min(ahead)), min(ahead)
        while high - low > 1:
            mid = (low + high) // 2
            if (per_item(build, "life", "list", mid)
                    < per_item(build, "life", "std_list", mid)):
                high = mid
            else:
                low = mid
        result["life_crossing"] = high
    result["programs"] = {
        name: {"whole": callgrind(build, path, collect=())[0],
               "main": callgrind(build, path,
                                 collect=("--toggle-collect=main",))[0]}
        for name, path in PROGRAMS}
    return result


# ----------------------------------------------------------------- times --

def times(build, out, quick):
    """Runs list_bench; returns the path of its JSON output."""
    path = os.path.join(out, "list_bench.json")
    partial = path + ".partial"
    command = [os.path.join(build, "bench/list_bench"),
               f"--benchmark_out={partial}", "--benchmark_out_format=json"]
    if quick:
        command.append("--benchmark_min_time=0.002")
    else:
        command += ["--benchmark_repetitions=10",
                    "--benchmark_enable_random_interleaving=true",
                    "--benchmark_min_time=0.2",
                    "--benchmark_min_warmup_time=0.05"]
        # One CPU for every run, where the machine has it.
        cpu = os.environ.get("BENCH_CPU", "2")
        if shutil.which("taskset") and int(cpu) < os.cpu_count():
            command = ["taskset", "-c", cpu] + command
    run_quiet(command)
    os.replace(partial, path)
    return path


def load_times(path):
    """Maps workload, size and container to ns per item: the fastest
    repetition, since a busy machine can only slow a run down."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    result = {}
    for bench in data["benchmarks"]:
        if bench.get("run_type", "iteration") != "iteration":
            continue
        match = re.fullmatch(r"BM_(\w+)<(\w+)>/(\d+)", bench["run_name"])
        if match:
            name, container, n = match.groups()
            cell = result.setdefault(name, {}).setdefault(int(n), {})
            ns = 1e9 / bench["items_per_second"]
            cell[container] = min(cell.get(container, float("inf")), ns)
    return data["context"], result


# ------------------------------------------------------------------- cpu --

CPU_PROGRAMS = (("floor", "bench/transcript_floor"),
                ("list_driver", "list_driver"),
                ("literal", "bench/literal_transcript"))


def cpu(build, rounds, runs):
    """Whole-program CPU time (user + system) per run of each program, by
    hyperfine without a shell: one hyperfine call a round, the programs in
    an order that rotates from round to round. Ratios are taken within a
    round, between programs timed seconds apart."""
    result = []
    for r in range(rounds):
        shift = r % len(CPU_PROGRAMS)
        order = [(i + shift) % len(CPU_PROGRAMS)
                 for i in range(len(CPU_PROGRAMS))]
        if r % 2:
            order.reverse()
        with tempfile.TemporaryDirectory() as scratch:
            export = os.path.join(scratch, "round.json")
            run_quiet(["hyperfine", "-N", "--style", "none",
                       "--warmup", str(max(10, runs // 10)), "--runs",
                       str(runs), "--export-json", export,
                       *[os.path.join(build, CPU_PROGRAMS[i][1])
                         for i in order]])
            with open(export, encoding="utf-8") as f:
                summaries = json.load(f)["results"]
        result.append({CPU_PROGRAMS[i][0]: s["user"] + s["system"]
                       for i, s in zip(order, summaries)})
    return result


# ---------------------------------------------------------------- writes --

def writes(build):
    """write(2) calls list_driver makes on standard output, by what it is."""
    program = os.path.join(build, "list_driver")
    result = {}
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "strace")
        traced = ["strace", "-e", "trace=write", "-o", log, program]
        for sink in ("a pipe", "a file", "a terminal"):
            if sink == "a pipe":
                subprocess.run(traced, check=True, stdout=subprocess.PIPE)
            elif sink == "a file":
                with open(os.path.join(scratch, "out"), "w",
                          encoding="utf-8") as f:
                    subprocess.run(traced, check=True, stdout=f)
            else:
                # script(1) gives the program a pseudo-terminal.
                run_quiet(["script", "-qec", shlex.join(traced), "/dev/null"],
                          stdin=subprocess.DEVNULL)
            with open(log, encoding="utf-8") as f:
                result[sink] = sum(1 for line in f
                                   if line.startswith("write(1,"))
    return result


# ---------------------------------------------------------------- tables --

def table(columns, rows):
    """A markdown table: columns are titles, those ending in '>' right
    aligned; rows are lists of cells."""
    titles = [c.rstrip(">") for c in columns]
    rule = ["---:" if c.endswith(">") else "---" for c in columns]
    return ["| " + " | ".join(line) + " |"
            for line in [titles, rule] + [[str(x) for x in r] for r in rows]]


def ratio(a, b):
    return a / b if b else float("nan")


def shown(r, decimals=3):
    """A ratio with `decimals` decimals, or two significant digits where
    those would round it to nothing."""
    return f"{r:.2g}" if r < 0.01 else f"{r:.{decimals}f}"


class Goal(typing.NamedTuple):
    """A ratio that must not exceed `limit`: List's figure in workload
    `workload` at size n against `peer`'s, or, where peer is a size,
    against List's own figure at that size, or, where it is a workload and
    a container, against that one's figure at size n."""
    workload: str
    n: int
    peer: typing.Union[str, int, tuple]
    limit: float
    why: str

    def of(self, figures):
        cell = figures.get(self.workload, {})
        if self.n not in cell:
            return None
        if isinstance(self.peer, int):
            other = cell.get(self.peer, {}).get("list")
        elif isinstance(self.peer, tuple):
            other = figures.get(self.peer[0], {}).get(self.n, {}).get(
                self.peer[1])
        else:
            other = cell[self.n].get(self.peer)
        return None if other is None else ratio(cell[self.n]["list"], other)

    def name(self):
        if isinstance(self.peer, int):
            against = f"List at n = {self.peer}"
        elif isinstance(self.peer, tuple):
            against = f"{PEER_NAMES[self.peer[1]]} in {self.peer[0]}"
        else:
            against = PEER_NAMES[self.peer]
        return f"{self.workload} {self.n}: List / {against}"


# Set in instructions, each once; a miss fails the run.
GOALS = (
    [Goal("sort_random", 1 << 16, "std_list", 0.15, "radix sort"),
     Goal("sort_random", 1 << 20, "std_list", 0.15, "radix sort"),
     Goal("sort_few", 1 << 16, "std_list", 0.10, "one pass"),
     Goal("sort_random", 1024, "std_list", 0.40, "radix sort"),
     Goal("sort_random", 16, "list_merge", 1.10,
          "the merge sort, and the walk that finds the list short"),
     Goal("sort_random", 64, "list_merge", 1.10,
          "the merge sort, and the walk that finds the list short"),
     Goal("sort_sorted", 1 << 16, "list_merge", 1.00, "left as it is"),
     Goal("sort_reversed", 1 << 16, "list_merge", 1.00,
          "taken in reverse in one walk"),
     Goal("sort_nearly_sorted", 1 << 16, "list_merge", 0.75,
          "one walk that sets the pairs aside, and a merge"),
     Goal("splice", 4096, 1, 1.05, "constant time")]
    # On every order no dearer than on any order, and a quarter of
    # std::list's at most: a list sent the wrong way (any of them to the
    # merge sort, say) misses one of these.
    + [Goal(f"sort_{shape}", 1 << 16, ("sort_random", "list"), 1.10,
            "no dearer than any order")
       for shape in ("sorted", "reversed", *SORT_SHAPES)]
    + [Goal(f"sort_{shape}", 1 << 16, "std_list", 0.25,
            "a quarter of std::list's")
       for shape in ("sorted", "reversed", *SORT_SHAPES)]
    + [Goal(name, n, "std_list", 1.00, "no worse than std::list")
       for name in ("cycle", "insert_erase", "front_cycle", "copy",
                    "remove_if", "reverse", "merge", "splice")
       for n in WORKLOADS[name].full])
# Set in time, reported only: a busy machine slows any run down.
TIME_GOALS = (Goal("sort_random", 1 << 16, "std_list", 0.20, "radix sort"),
              Goal("sort_random", 1 << 20, "std_list", 0.35, "radix sort"))
# The whole program against the same transcript from string literals.
PROGRAM_LIMIT = 1.10


def program_ratio(c):
    p = c["programs"]
    return ratio(p["list_driver"]["whole"], p["literal_transcript"]["whole"])


def goal_rows(goals, figures, fails):
    rows, missed = [], []
    for goal in goals:
        value = goal.of(figures)
        if value is None:
            continue
        met = value <= goal.limit
        if not met:
            missed.append(goal.name())
        rows.append([goal.name(), shown(value), f"{goal.limit:.2f}",
                     "met" if met else ("MISSED" if fails else "missed"),
                     goal.why])
    return rows, missed


def figure_rows(figures):
    """One row per workload, size and peer: List's figure, the peer's, and
    their ratio."""
    rows = []
    for name, sizes in figures.items():
        label = WORKLOADS[name].label if name in WORKLOADS else name
        for n, cell in sorted(sizes.items()):
            for peer in PEER_NAMES:
                if peer != "list" and peer in cell and "list" in cell:
                    rows.append([label, n, f"{cell['list']:.2f}",
                                 PEER_NAMES[peer], f"{cell[peer]:.2f}",
                                 shown(ratio(cell["list"], cell[peer]))])
    return rows


HEADLINE = (
    ("push_back + pop_back, 262144 deep", "cycle", (262144,), "std_list",
     "inline and with no count to keep, the cycle does less than "
     "std::list's; List takes {floor} of the instructions of the floor, a "
     "stack of bare cells."),
    ("a whole life, empty / 64 elements", "life", (0, 64), "std_list",
     "the heap sentinel is one allocation std::list does not make; List "
     "makes it back from {crossing} elements."),
    ("back() read and write", "back", (262144,), "std_list",
     "reaching the last element is one load more through the heap "
     "sentinel."),
    ("print(), 32768 elements, against a direct std::cout loop", "print",
     (32768,), "direct",
     "formatting with std::to_chars into a stack buffer skips the stream's "
     "locale-aware formatting."),
    ("insert + erase in the middle of 1024", "insert_erase", (1024,),
     "std_list", "both link and unlink a cell; List does it inline, with no "
     "count."),
    ("push_front 64, then front + pop_front", "front_cycle", (64,),
     "std_list", "as at the back."),
    ("copy-construct 4096 random values", "copy", (4096,), "std_list",
     "one allocation per cell either way; List builds the chain inline and "
     "links it once."),
    ("remove_if the even of 65536 random values", "remove_if", (65536,),
     "std_list", "both unlink each cell and release it once the walk is "
     "over, so that the predicate may refer to an element that goes; "
     "std::list splices each into a list of its own, List chains it."),
    ("reverse 4096", "reverse", (4096,), "std_list",
     "both swap the two links of every cell: the same work."),
    ("merge two sorted lists of 32768", "merge", (32768,), "std_list",
     "both splice runs, one comparison per element placed; List's splices "
     "are inline and count nothing."),
    ("sort random values, 1024 / 65536 / 1048576", "sort_random",
     (1024, 65536, 1 << 20), "std_list",
     "a radix sort of the cells: four passes of a few instructions per "
     "cell and no comparison, against std::list's merge sort."),
    ("sort 65536 values of 0 to 99", "sort_few", (65536,), "std_list",
     "one pass: the other digits are the same in every value."),
    ("sort 65536 values in order / reversed / nearly in order",
     ("sort_sorted", "sort_reversed", "sort_nearly_sorted"), (65536,),
     "std_list", "one walk each: left as they are, taken in reverse, or "
     "with the pairs set aside and merged back in."),
    ("splice a range of k to another list, 1 / 4096", "splice", (1, 4096),
     "std_list", "constant time for List; std::list counts the range to "
     "keep both sizes."),
)


def headline(c, t, rounds, w):
    """The README's table: one row a measurement, with what it means."""
    counted = c["workloads"]
    timed = t[1] if t else {}
    rows = []
    for label, names, sizes, peer, meaning in HEADLINE:
        cells = [(name, n) for name in ((names,) if isinstance(names, str)
                                        else names) for n in sizes]
        if any(n not in counted.get(name, {}) for name, n in cells):
            continue

        def time_of(name, n, container):
            return timed.get(name, {}).get(n, {}).get(container)

        instructions = " / ".join(
            shown(ratio(counted[name][n]["list"], counted[name][n][peer]))
            for name, n in cells)
        time = " / ".join(
            shown(ratio(time_of(name, n, "list"), time_of(name, n, peer)), 2)
            if time_of(name, n, "list") and time_of(name, n, peer) else "—"
            for name, n in cells)
        deep = counted["cycle"].get(262144, {})
        rows.append([label, instructions, time, meaning.format(
            floor=shown(ratio(deep.get("list", 0), deep.get("floor", 0))),
            crossing=c.get("life_crossing", "?"))])
    p = c["programs"]
    rows.append(["the whole program, against the same transcript from "
                 "string literals / a C program making the same write calls",
                 f"{program_ratio(c):.2f} / "
                 f"{ratio(p['list_driver']['whole'], p['transcript_floor']['whole']):.1f}",
                 f"{statistics.median(r['list_driver'] / r['literal'] for r in rounds):.2f}"
                 f" / {statistics.median(r['list_driver'] / r['floor'] for r in rounds):.2f}"
                 if rounds else "—",
                 "most of it is the C++ runtime's start-up; tables.md has "
                 "the counts in main alone and the CPU time of the three "
                 "programs."])
    lines = table(["workload", "List / peer, instructions>",
                   "List / peer, time>", "what it means"], rows)
    lines += ["", "The peer is std::list but where a row names another; "
              "where a row shows two or three figures, the ratios follow "
              "them in order. Whole programs are counted under `env -i`."]
    if w:
        lines += ["", "write(2) calls on standard output: " + ", ".join(
            f"{n} to {sink}" for sink, n in w.items()) + "."]
    return lines


def report(c, t, rounds, w):
    """tables.md, the headline table in it, and the names of the
    instruction goals missed."""
    counted = c["workloads"]
    goals, missed = goal_rows(GOALS, counted, True)
    program = program_ratio(c)
    goals.append(["whole program: list_driver / literal transcript",
                  shown(program), f"{PROGRAM_LIMIT:.2f}",
                  "met" if program <= PROGRAM_LIMIT else "MISSED",
                  "the list's own share of the program"])
    if program > PROGRAM_LIMIT:
        missed.append("whole program")
    time_goals, _ = goal_rows(TIME_GOALS, t[1], False)
    p = c["programs"]
    floor = p["transcript_floor"]
    context = t[0]
    lines = ["# Results of bench/measure.py", "", "## Headline", ""]
    head = headline(c, t, rounds, w)
    lines += head
    lines += ["", "## Instruction counts (callgrind)", ""]
    lines += table(["workload", "n>", "List>", "peer", "peer's>",
                    "List / peer>"], figure_rows(counted))
    if "life_crossing" in c:
        lines += ["", "List's life takes fewer instructions than "
                  f"std::list's from n = {c['life_crossing']}."]
    lines += ["", "The whole program, from start to exit and in main "
              "alone, under `env -i`:", ""]
    lines += table(["program", "whole run>", "/ floor>", "main>", "/ floor>"],
                   [[name, f"{v['whole']:,}",
                     f"{ratio(v['whole'], floor['whole']):.3f}",
                     f"{v['main']:,}",
                     f"{ratio(v['main'], floor['main']):.1f}"]
                    for name, v in p.items()])
    lines += ["", "## Goals", "", "In instructions; a missed one fails the "
              "run:", ""]
    lines += table(["goal", "ratio>", "at most>", "", "why"], goals)
    lines += ["", "In time, reported only:", ""]
    lines += table(["goal", "ratio>", "at most>", "", "why"], time_goals)
    lines += ["", "## Times (Google Benchmark, fastest of the repetitions)",
              "", f"{context.get('date', '')}, {context.get('num_cpus', '?')} "
              f"CPUs at {context.get('mhz_per_cpu', '?')} MHz, library "
              f"{context.get('library_build_type', '?')} build; ns per item.",
              ""]
    lines += table(["workload", "n>", "List>", "peer", "peer's>",
                    "List / peer>"], figure_rows(t[1]))
    lines += ["", "## CPU time of the whole program (hyperfine)", "",
              f"{len(rounds)} rounds; per round, the three programs timed "
              "in a rotating order; the ratios are each round's, their "
              "median and range over the rounds.", ""]
    rows = []
    for name, peer in (("list_driver", "floor"), ("literal", "floor"),
                       ("list_driver", "literal")):
        values = sorted(r[name] / r[peer] for r in rounds)
        rows.append([name, f"{statistics.median(r[name] for r in rounds) * 1e6:.1f}",
                     f"/ {peer}", f"{statistics.median(values):.3f}",
                     f"{values[0]:.3f}", f"{values[-1]:.3f}"])
    lines += table(["program", "us per run (median)>", "ratio", "median>",
                    "lowest>", "highest>"], rows)
    return lines, head, missed


# ---------------------------------------------------------------- charts --

def charts(t, c, out):
    import matplotlib  # pylint: disable=import-outside-toplevel
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt  # pylint: disable=import-outside-toplevel
    labels = {"list": "List", "std_list": "std::list",
              "floor": "floor (stack of bare cells)",
              "list_merge": "List, merge sort (sort(comp))"}
    cpus = t[0].get("num_cpus", "?")

    def draw(axes, figures, containers, xlabel, ylabel, title, log_y=False):
        sizes = sorted(figures)
        for container, marker in zip(containers, "os^"):
            label = labels[container]
            if container == "list" and "list_merge" in containers:
                label = "List, sort() (radix sort from 512)"
            axes.plot(sizes, [figures[n].get(container) for n in sizes],
                      marker=marker, label=label)
        axes.set_xscale("log", base=2)
        axes.set_xlabel(xlabel)
        axes.set_ylabel(ylabel)
        if log_y:
            axes.set_yscale("log")
        else:
            axes.set_ylim(bottom=0)
        axes.set_title(title)
        axes.grid(True, which="major", alpha=0.3)
        axes.legend()

    def save(fig, name):
        fig.tight_layout()
        fig.savefig(os.path.join(out, name), dpi=100)
        plt.close(fig)

    fig, axes = plt.subplots(figsize=(7, 4.2))
    draw(axes, t[1]["cycle"], ("list", "std_list", "floor"),
         "depth (elements pushed, then popped)", "ns per element (fastest run)",
         f"push_back then pop_back, {cpus}-CPU machine")
    save(fig, "push_pop.png")
    fig = plt.figure(figsize=(12, 8.4))
    left, right = fig.add_subplot(2, 2, 1), fig.add_subplot(2, 2, 2)
    sorts = ("list", "list_merge", "std_list")
    draw(left, t[1]["sort_random"], sorts, "n (random values sorted)",
         "ns per element (fastest run)", f"sort(), time, {cpus}-CPU machine")
    draw(right, c["workloads"]["sort_random"], sorts,
         "n (random values sorted)", "instructions per element",
         "sort(), instructions (callgrind)")
    # Every order at 2^16, List beside std::list.
    shapes = [name for name in ("random", "sorted", "reversed",
                                "nearly_sorted", "few", *SORT_SHAPES)
              if 1 << 16 in c["workloads"].get(f"sort_{name}", {})]
    bars = fig.add_subplot(2, 1, 2)
    for offset, (container, label) in enumerate(
            (("list", "List, sort()"), ("std_list", "std::list"))):
        bars.bar([i + 0.4 * offset - 0.2 for i in range(len(shapes))],
                 [c["workloads"][f"sort_{name}"][1 << 16][container]
                  for name in shapes], width=0.4, label=label)
    bars.set_xticks(range(len(shapes)))
    bars.set_xticklabels([name.replace("_", " ") for name in shapes],
                         rotation=30, ha="right")
    bars.set_ylabel("instructions per element")
    bars.set_title("sort() of 65536 values in every order (callgrind)")
    bars.grid(True, axis="y", alpha=0.3)
    bars.legend()
    save(fig, "sort.png")
    fig, axes = plt.subplots(figsize=(7, 4.2))
    draw(axes, c["workloads"]["splice"], ("list", "std_list"),
         "k (elements in the range moved)",
         "instructions per splice (log scale)",
         "splice() of a range of k from another list (callgrind)", log_y=True)
    save(fig, "splice.png")


def write_readme(lines):
    path = os.path.join(ROOT, "README.md")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    begin, end = "<!-- headline: bench/measure.py -->", "<!-- /headline -->"
    if begin not in text or end not in text:
        sys.exit("README.md has no headline markers")
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + begin + "\n" + "\n".join(lines) + "\n" + end + tail)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--out")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--only")
    parser.add_argument("--readme", action="store_true",
                        help="rewrite README.md's headline after --only")
    args = parser.parse_args(argv[1:])
    only = set(args.only.split(",")) if args.only else set(PARTS)
    out = args.out or (tempfile.mkdtemp(prefix="measure-") if args.quick
                       else os.path.join(HERE, "results"))
    os.makedirs(out, exist_ok=True)

    def saved(part, name, make):
        path = os.path.join(out, name)
        if part in only or not os.path.exists(path):
            made = make()  # a part that fails leaves the last file as it was
            with open(path, "w", encoding="utf-8") as f:
                json.dump(made, f, indent=1)
        with open(path, encoding="utf-8") as f:
            return json.load(f, object_hook=lambda d: {
                int(k) if k.isdigit() else k: v for k, v in d.items()})

    c = saved("counts", "counts.json", lambda: counts(args.build, args.quick))
    bench_json = os.path.join(out, "list_bench.json")
    if "times" in only or not os.path.exists(bench_json):
        times(args.build, out, args.quick)
    t = load_times(bench_json)
    rounds = saved("cpu", "cpu_time.json", lambda: cpu(args.build, *(
        (2, 20) if args.quick else (20, 400))))
    w = saved("writes", "writes.json", lambda: writes(args.build))

    lines, head, missed = report(c, t, rounds, w)
    with open(os.path.join(out, "tables.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    try:
        charts(t, c, out)
    except ImportError:
        print("no matplotlib: charts not drawn", file=sys.stderr)
    full = not args.quick and args.out is None
    if full and (args.only is None or args.readme):
        write_readme(head)
    if missed:
        print(f"{len(missed)} goals missed: " + "; ".join(missed),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
