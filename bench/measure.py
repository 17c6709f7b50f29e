#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Measures List, and lists of other element types and over other
allocators, against std::list of the same type over the same allocator and
against the floors, and writes every result docs/costs.md cites:
instruction counts under callgrind, Google Benchmark timings and the whole
program's CPU time under hyperfine, then the tables and charts made of
them.

    bench/measure.py [BUILD_DIR] [--out DIR] [--quick] [--only PART,...]
                     [--headline] [--jobs N]

BUILD_DIR defaults to build/release (cmake --workflow --preset release).
The workloads, their peers and their sizes are bench/workloads.hpp's table,
which `bench/workload_table` prints. The results go to bench/results:
counts.json, list_bench.json and cpu_time.json, the tables in tables.md,
and push_pop.png, sort.png, splice.png and allocators.png. A full run also
writes the headline tables into docs/costs.md between its two markers;
--only reruns some of the parts counts, times and cpu (none, given as
--only ''), reads the others back from the last results, and leaves
docs/costs.md alone unless --headline is given. --quick measures the sizes
the goals need and times briefly, into a scratch directory (or --out): CI
runs it, and reports the goals it did not measure as not measured. Counts
run N at a time under callgrind (--jobs, 4 unless given); times one at a
time.

Instruction counts repeat exactly for the same binary and input however
busy the machine is; they are the figures the goals are set in, and a
missed goal ends the run with status 1. Times are reported beside them,
and their goals reported as met or missed, never failing the run.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import typing

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PARTS = ("counts", "times", "cpu")


def run_quiet(command, **kwargs):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, **kwargs)


class Workload(typing.NamedTuple):
    """A row of bench/workloads.hpp's table: the workload as the tables name
    it (with its unit), the list it runs on (List, or a list of another
    element type or allocator) and the containers that list is held
    against, the sizes counted in a full and in a quick run, the sizes and
    peers of its rows in the headline, and for a sort, the shape of its
    input and whether sort() is held there to its cost on values in any
    order."""
    label: str
    ours: str
    peers: tuple
    full: tuple
    quick: tuple
    headline: tuple
    headline_peers: tuple
    shape: typing.Optional[str]
    any_order_cost: bool


class Table(typing.NamedTuple):
    """bench/workloads.hpp's table: the workloads by name, and the title of
    each container by its name."""
    workloads: dict
    titles: dict


def workload_table(build):
    """The table `bench/workload_table` prints, one JSON object a line."""
    listed = subprocess.run([os.path.join(build, "bench/workload_table")],
                            check=True, stdout=subprocess.PIPE, text=True)
    workloads, titles = {}, {}
    for line in listed.stdout.splitlines():
        entry = json.loads(line)
        names = [name for name, _ in entry["containers"]]
        titles.update((name, title) for name, title in entry["containers"])
        workloads[entry["name"]] = Workload(
            entry["label"], names[0], tuple(names[1:]),
            tuple(entry["counted"]),
            tuple(entry["quick"]), tuple(entry["headline"]),
            tuple(entry["headline_peers"]), entry.get("shape"),
            entry.get("any_order_cost", False))
    return Table(workloads, titles)


def measured_commit():
    """The commit of the tree measured, as git names it in short, with
    "+ changes" where tracked files other than the results differ from it;
    "unknown" outside a git checkout."""
    try:
        head = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short=12",
                               "HEAD"], check=True, capture_output=True,
                              text=True).stdout.strip()
        changed = subprocess.run(
            ["git", "-C", ROOT, "status", "--porcelain",
             "--untracked-files=no", "--", ".", ":!bench/results",
             ":!docs/costs.md"],
            check=True, capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"
    return head + (" + changes" if changed else "")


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


def counts(build, quick, workloads, jobs):
    """Every workload's figures, `jobs` callgrind runs at a time: a count
    does not depend on what else the machine runs."""
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        runs = {name: {n: {c: pool.submit(per_item, build, name, c, n)
                           for c in (w.ours,) + w.peers}
                       for n in (w.quick if quick else w.full)}
                for name, w in workloads.items()}
        result = {"commit": measured_commit(), "workloads": {
            name: {n: {c: run.result() for c, run in cell.items()}
                   for n, cell in sizes.items()}
            for name, sizes in runs.items()}}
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

def pinned(command):
    """The command on one CPU, BENCH_CPU (2 unless set), where the machine
    has it."""
    cpu = os.environ.get("BENCH_CPU", "2")
    if shutil.which("taskset") and int(cpu) < os.cpu_count():
        return ["taskset", "-c", cpu] + command
    return command


def times(build, out, quick):
    """Runs list_bench; returns the path of its JSON output."""
    path = os.path.join(out, "list_bench.json")
    partial = path + ".partial"
    command = [os.path.join(build, "bench/list_bench"),
               f"--benchmark_out={partial}", "--benchmark_out_format=json",
               f"--benchmark_context=commit={measured_commit()}"]
    if quick:
        command.append("--benchmark_min_time=0.002")
    else:
        command += ["--benchmark_repetitions=10",
                    "--benchmark_enable_random_interleaving=true",
                    "--benchmark_min_time=0.2",
                    "--benchmark_min_warmup_time=0.05"]
        command = pinned(command)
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
        match = re.fullmatch(r"BM_(\w+)<(\w+)>/(\d+)(?:/iterations:\d+)?",
                             bench["run_name"])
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
    hyperfine without a shell, on the one CPU of pinned(): one hyperfine
    call a round, the programs in an order that rotates from round to
    round. Ratios are taken within a round, between programs timed seconds
    apart."""
    result = []
    for r in range(rounds):
        shift = r % len(CPU_PROGRAMS)
        order = [(i + shift) % len(CPU_PROGRAMS)
                 for i in range(len(CPU_PROGRAMS))]
        if r % 2:
            order.reverse()
        with tempfile.TemporaryDirectory() as scratch:
            export = os.path.join(scratch, "round.json")
            run_quiet(pinned(["hyperfine", "-N", "--style", "none",
                              "--warmup", str(max(10, runs // 10)), "--runs",
                              str(runs), "--export-json", export,
                              *[os.path.join(build, CPU_PROGRAMS[i][1])
                                for i in order]]))
            with open(export, encoding="utf-8") as f:
                summaries = json.load(f)["results"]
        result.append({CPU_PROGRAMS[i][0]: s["user"] + s["system"]
                       for i, s in zip(order, summaries)})
    return {"commit": measured_commit(), "rounds": result}


# ---------------------------------------------------------------- tables --

def table_lines(columns, rows):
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
    """A figure that must not exceed `limit`: the ratio of the list's
    figure in workload `workload` at size n (the list is the first
    container of its row) to `peer`'s, or, where peer is a size, to the
    list's own figure at that size, or, where it is a workload and a
    container, to that one's figure at size n; where peer is None, the
    list's figure itself, in instructions per item."""
    workload: str
    n: int
    peer: typing.Union[str, int, tuple, None]
    limit: float
    why: str

    def of(self, figures, table):
        ours = ours_in(table, self.workload)
        cell = figures.get(self.workload, {})
        if self.n not in cell or ours not in cell[self.n]:
            return None
        if self.peer is None:
            return cell[self.n][ours]
        if isinstance(self.peer, int):
            other = cell.get(self.peer, {}).get(ours)
        elif isinstance(self.peer, tuple):
            other = figures.get(self.peer[0], {}).get(self.n, {}).get(
                self.peer[1])
        else:
            other = cell[self.n].get(self.peer)
        return None if other is None else ratio(cell[self.n][ours], other)

    def name(self, table):
        titles = table.titles
        ours = titles.get(ours_in(table, self.workload), "List")
        if self.peer is None:
            return f"{self.workload} {self.n}: {ours}, instructions per item"
        if isinstance(self.peer, int):
            against = f"{ours} at n = {self.peer}"
        elif isinstance(self.peer, tuple):
            against = f"{titles.get(self.peer[1], self.peer[1])} in " \
                      f"{self.peer[0]}"
        else:
            against = titles.get(self.peer, self.peer)
        return f"{self.workload} {self.n}: {ours} / {against}"


def ours_in(table, workload):
    """The name of the list a workload's row runs on."""
    w = table.workloads.get(workload)
    return w.ours if w else "list"


# Set in instructions, each once; a miss fails the run. Each limit is about
# 1.1 times the figure it was set at: a change in code generation alone
# moves a ratio by a few per cent, and a real regression (List 20% slower,
# or an O(n log n) or O(n) path where a faster one belongs) crosses it. The
# exceptions say why in their own rows.
GOALS = (
    Goal("sort_random", 1 << 16, "std_list", 0.155, "radix sort"),
    Goal("sort_random", 1 << 20, "std_list", 0.125, "radix sort"),
    Goal("sort_few", 1 << 16, "std_list", 0.075,
         "one pass, not four"),
    Goal("sort_random", 1024, "std_list", 0.34,
         "radix sort, not the merge sort"),
    Goal("sort_random", 16, "list_merge", 1.17,
         "the merge sort, and the walk that finds the list short"),
    Goal("sort_random", 64, "list_merge", 1.16,
         "the merge sort, and the walk that finds the list short"),
    Goal("sort_sorted", 1 << 16, "list_merge", 0.31,
         "left as it is after one walk, not merge sorted"),
    Goal("sort_reversed", 1 << 16, "list_merge", 0.41,
         "taken in reverse in one walk, not merge sorted"),
    Goal("sort_nearly_sorted", 1 << 16, "list_merge", 0.68,
         "one walk that sets the pairs aside, and a merge"),
    Goal("splice", 4096, 1, 1.12, "constant time"),
    Goal("cycle", 1, "std_list", 1.12,
         "no worse than std::list; one push and pop a run, so the loop "
         "around them weighs: clang++ puts it at 1.04"),
    Goal("cycle", 64, "std_list", 1.05, "no worse than std::list"),
    Goal("cycle", 4096, "std_list", 1.05, "no worse than std::list"),
    Goal("cycle", 262144, "std_list", 1.05, "no worse than std::list"),
    Goal("insert_erase", 1024, "std_list", 1.00,
         "inline, with no count to keep"),
    Goal("front_cycle", 64, "std_list", 1.05, "no worse than std::list"),
    Goal("copy", 4096, "std_list", 1.00, "one chain, linked once"),
    Goal("remove_if", 65536, "std_list", 0.96,
         "unlinked cells chained, not spliced"),
    Goal("reverse", 4096, "std_list", 1.15,
         "the same work as std::list, seven instructions a cell: one more "
         "is 14%"),
    Goal("merge", 32768, "std_list", 0.54, "inline splices, no count"),
    Goal("splice", 1, "std_list", 0.64, "no count to keep"),
    Goal("splice", 4, "std_list", 0.46, "no range to walk"),
    Goal("splice", 16, "std_list", 0.22, "no range to walk"),
    # From 64 on the ratio is std::list's walk, not List's work: the limit
    # is where List would walk the range too.
    *(Goal("splice", n, "std_list", 0.10,
           "no range to walk; the figure is std::list's walk")
      for n in (64, 256, 1024, 4096)),
    Goal("copy_destroy", 1024, "std_list", 1.00,
         "one chain, linked once; each cell released as it is passed"),
    # Lists of other element types against std::list of the same type.
    *(Goal(f"{workload}_{of}", n, f"std_list_{of}", 1.00,
           "no worse than std::list of the same type")
      for of in ("int64", "string")
      for workload, n in (("cycle", 64), ("insert_erase", 1024),
                          ("copy", 4096), ("sort", 1024), ("sort", 65536))),
    # Lists over other allocators against std::list over the same one, and
    # over the node pool, where the allocator costs least, the list's own
    # instructions.
    *(Goal(f"{workload}_{over}", n, f"std_list_{over}", 1.00,
           "no worse than std::list over the same allocator")
      for over in ("fast_pool", "pmr_pool", "monotonic")
      for workload, n in (("cycle", 64), ("insert_erase", 1024),
                          ("copy_destroy", 1024))),
    Goal("cycle_fast_pool", 64, None, 50, "a push and a pop, over the pool"),
    Goal("insert_erase_fast_pool", 1024, None, 45,
         "an insert and an erase, over the pool"),
    Goal("copy_destroy_fast_pool", 1024, None, 35,
         "a cell copied and released, over the pool"),
)
# On every order the table marks (any_order_cost) no dearer than on values
# in no order, and a quarter of std::list's at most: a list sent the wrong
# way (any of them to the merge sort, say) misses one of these. Each is a
# peer, a limit and why, for Goal.
ORDER_GOALS = ((("sort_random", "list"), 1.10,
                "no dearer than values in no order"),
               ("std_list", 0.25, "a quarter of std::list's"))


def instruction_goals(table):
    """GOALS, then ORDER_GOALS on every order the table marks."""
    return GOALS + tuple(
        Goal(name, 1 << 16, peer, limit, why)
        for peer, limit, why in ORDER_GOALS
        for name, w in table.workloads.items() if w.any_order_cost)


# Set in time, reported only: a busy machine slows any run down.
TIME_GOALS = (Goal("sort_random", 1 << 16, "std_list", 0.20, "radix sort"),
              Goal("sort_random", 1 << 20, "std_list", 0.35, "radix sort"))
# The whole program and its main alone, against the same transcript from
# string literals: list_driver's start-up, and the list's own share.
PROGRAM_GOALS = (("whole", 1.16, "no start-up of its own"),
                 ("main", 1.90, "the list's own share of the program"))


def program_ratio(c, part="whole"):
    p = c["programs"]
    return ratio(p["list_driver"][part], p["literal_transcript"][part])


def goal_row(name, value, limit, why, fails, per_item=False):
    """A row of the goals table, and whether the goal was missed: a goal
    not measured is neither met nor missed. A figure per item, not a
    ratio, is shown with one decimal."""
    at_most = f"{limit:.2f}" if round(limit, 2) == limit else f"{limit:g}"
    if per_item:
        at_most = f"{limit:g}"
    if value is None:
        return [name, "—", at_most, "—", "not measured", why], False
    met = value <= limit
    return [name, f"{value:.1f}" if per_item else shown(value), at_most,
            f"{limit / value:.2f}",
            "met" if met else ("MISSED" if fails else "missed"), why], not met


def goal_rows(goals, figures, table, fails):
    rows, missed = [], []
    for goal in goals:
        row, miss = goal_row(goal.name(table), goal.of(figures, table),
                             goal.limit, goal.why, fails, goal.peer is None)
        rows.append(row)
        if miss:
            missed.append(goal.name(table))
    return rows, missed


def figure_rows(figures, table):
    """One row per workload, size and peer (the peers in the order the
    table first names them): the list's figure, the peer's, and their
    ratio."""
    rows = []
    for name, sizes in figures.items():
        w = table.workloads.get(name)
        label = w.label if w else name
        ours = w.ours if w else "list"
        for n, cell in sorted(sizes.items()):
            for peer in table.titles:
                if peer != ours and peer in cell and ours in cell:
                    rows.append([label, n, table.titles.get(ours, ours),
                                 f"{cell[ours]:.2f}",
                                 table.titles.get(peer, peer),
                                 f"{cell[peer]:.2f}",
                                 shown(ratio(cell[ours], cell[peer]))])
    return rows


# The allocators of the allocator table and chart, each by the suffix of
# its rows' names (none for the global heap's, which are List's own), its
# title and its label under the chart's bars; and the workloads measured
# over each, at one size.
ALLOCATORS = (("", "the global heap", "global heap"),
              ("_fast_pool", "fast_pool_allocator, null_mutex",
               "fast_pool_\nallocator"),
              ("_pmr_pool", "pmr::unsynchronized_pool_resource",
               "unsynchronized_\npool_resource"),
              ("_monotonic", "pmr::monotonic_buffer_resource",
               "monotonic_\nbuffer_resource"))
ALLOCATOR_WORKLOADS = (("cycle", 64, "push_back then pop_back, n = 64"),
                       ("insert_erase", 1024,
                        "insert + erase in the middle of 1024"),
                       ("copy_destroy", 1024,
                        "copy-construct 1024 and destroy the copy"))


def over_allocators(figures, table, name, n):
    """(allocator title, list's figure, std::list's, the allocator's label)
    for each allocator that workload `name` was measured over at n: per
    item."""
    result = []
    for suffix, title, label in ALLOCATORS:
        row = table.workloads.get(name + suffix)
        cell = figures.get(name + suffix, {}).get(n, {})
        if row and row.ours in cell and row.peers and row.peers[0] in cell:
            result.append((title, cell[row.ours], cell[row.peers[0]],
                           label))
    return result


def headline(c, t, rounds, table):
    """The headline tables: figures only. The first has one row a workload
    and peer, as the table of workloads places them; the second, what a
    list and std::list cost over each allocator."""
    counted = c["workloads"]
    timed = t[1] if t else {}

    def time_of(name, n, container):
        return timed.get(name, {}).get(n, {}).get(container)

    rows = []
    for name, w, peer in ((name, w, peer)
                          for name, w in table.workloads.items()
                          for peer in w.headline_peers):
        sizes, ours = w.headline, w.ours
        if any(n not in counted.get(name, {}) for n in sizes):
            continue
        instructions = " / ".join(
            shown(ratio(counted[name][n][ours], counted[name][n][peer]))
            for n in sizes)
        time = " / ".join(
            shown(ratio(time_of(name, n, ours), time_of(name, n, peer)), 2)
            if time_of(name, n, ours) and time_of(name, n, peer) else "—"
            for n in sizes)
        rows.append([w.label, " / ".join(str(n) for n in sizes),
                     table.titles.get(ours, ours),
                     table.titles.get(peer, peer), instructions, time])
    p = c["programs"]
    rows.append(["the whole program", "—", "list_driver",
                 "the transcript from string literals / the C floor",
                 f"{program_ratio(c):.2f} / "
                 f"{ratio(p['list_driver']['whole'], p['transcript_floor']['whole']):.1f}",
                 f"{statistics.median(r['list_driver'] / r['literal'] for r in rounds):.2f}"
                 f" / {statistics.median(r['list_driver'] / r['floor'] for r in rounds):.2f}"
                 if rounds else "—"])
    lines = table_lines(["workload", "n>", "list", "peer", "list / peer, "
                         "instructions>", "list / peer, time>"], rows)
    if "life_crossing" in c:
        lines += ["", "List's whole life takes fewer instructions than "
                  f"std::list's from n = {c['life_crossing']}."]
    columns = [title for _, title, _ in ALLOCATORS]
    rows = []
    for name, n, label in ALLOCATOR_WORKLOADS:
        over = {title: (ours, peer) for title, ours, peer, _
                in over_allocators(counted, table, name, n)}
        rows.append([label] + [
            f"{over[title][0]:.1f} / {over[title][1]:.1f}"
            if title in over else "—" for title in columns])
    lines += ["", "Instructions per element, List / std::list, over each "
              "allocator:", ""]
    lines += table_lines(["workload"] + [f"{title}>" for title in columns],
                         rows)
    return lines


def commits_line(c, t, cpu_commit):
    """What commit each part measured, in one sentence."""
    parts = (("counts", c.get("commit", "unknown")),
             ("times", t[0].get("commit", "unknown")),
             ("CPU times", cpu_commit))
    if len({commit for _, commit in parts}) == 1:
        return f"Measured on commit {parts[0][1]}."
    return "Measured on commit " + "; ".join(
        f"{commit} ({part})" for part, commit in parts) + "."


def report(c, t, rounds, table, cpu_commit):
    """tables.md, the headline table in it, and the names of the
    instruction goals missed and not measured."""
    counted = c["workloads"]
    goals, missed = goal_rows(instruction_goals(table), counted, table,
                              True)
    for part, limit, why in PROGRAM_GOALS:
        name = f"{part}: list_driver / literal transcript"
        row, miss = goal_row(name, program_ratio(c, part), limit, why, True)
        goals.append(row)
        if miss:
            missed.append(name)
    unmeasured = [row[0] for row in goals if row[4] == "not measured"]
    time_goals, _ = goal_rows(TIME_GOALS, t[1], table, False)
    p = c["programs"]
    floor = p["transcript_floor"]
    context = t[0]
    lines = ["# Results of bench/measure.py", "", commits_line(c, t, cpu_commit),
             "", "## Headline", ""]
    head = headline(c, t, rounds, table) + [
        "", commits_line(c, t, cpu_commit).replace(
            "Measured", "Measured by bench/measure.py", 1)]
    lines += head
    lines += ["", "## Instruction counts (callgrind)", ""]
    lines += table_lines(["workload", "n>", "list", "list's>", "peer",
                          "peer's>", "list / peer>"],
                         figure_rows(counted, table))
    lines += ["", "The whole program, from start to exit and in main "
              "alone, under `env -i`:", ""]
    lines += table_lines(["program", "whole run>", "/ floor>", "main>",
                          "/ floor>"],
                         [[name, f"{v['whole']:,}",
                           f"{ratio(v['whole'], floor['whole']):.3f}",
                           f"{v['main']:,}",
                           f"{ratio(v['main'], floor['main']):.1f}"]
                          for name, v in p.items()])
    goal_columns = ["goal", "ratio>", "at most>", "headroom>", "", "why"]
    lines += ["", "## Goals", "", "In instructions; a missed one fails the "
              "run; headroom is the limit over the ratio:", ""]
    lines += table_lines(goal_columns, goals)
    lines += ["", "In time, reported only:", ""]
    lines += table_lines(goal_columns, time_goals)
    lines += ["", "## Times (Google Benchmark, fastest of the repetitions)",
              "", f"{context.get('date', '')}, {context.get('num_cpus', '?')} "
              f"CPUs at {context.get('mhz_per_cpu', '?')} MHz, library "
              f"{context.get('library_build_type', '?')} build; ns per item.",
              ""]
    lines += table_lines(["workload", "n>", "list", "list's>", "peer",
                          "peer's>", "list / peer>"],
                         figure_rows(t[1], table))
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
    lines += table_lines(["program", "us per run (median)>", "ratio",
                          "median>", "lowest>", "highest>"], rows)
    return lines, head, missed, unmeasured


# ---------------------------------------------------------------- charts --

def charts(t, c, out, table):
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
    # Every shape at 2^16, List beside std::list.
    shapes = [w.shape for name, w in table.workloads.items()
              if w.shape and 1 << 16 in c["workloads"].get(name, {})]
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
    # What each allocator buys: per workload, List and std::list over each
    # allocator, in instructions and in time.
    fig, grid = plt.subplots(2, len(ALLOCATOR_WORKLOADS), figsize=(14, 7.6),
                             squeeze=False)
    for column, (name, n, label) in enumerate(ALLOCATOR_WORKLOADS):
        for line, (figures, unit) in enumerate(
                ((c["workloads"], "instructions per element (callgrind)"),
                 (t[1], f"ns per element (fastest run, {cpus} CPUs)"))):
            axes = grid[line][column]
            over = over_allocators(figures, table, name, n)
            places = range(len(over))
            for offset, (container, at) in enumerate((("List", 1),
                                                      ("std::list", 2))):
                axes.bar([i + 0.4 * offset - 0.2 for i in places],
                         [entry[at] for entry in over], width=0.4,
                         label=container)
            axes.set_xticks(list(places))
            axes.set_xticklabels([entry[3] for entry in over], fontsize=8)
            axes.set_ylabel(unit)
            axes.set_title(label if line == 0 else f"{label}, time",
                           fontsize=10)
            axes.grid(True, axis="y", alpha=0.3)
            axes.legend()
    save(fig, "allocators.png")


def write_into_costs(source, lines):
    """Writes lines into docs/costs.md between the marker comments that name
    source, the script whose figures they are."""
    path = os.path.join(ROOT, "docs", "costs.md")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    begin, end = f"<!-- {source} -->", f"<!-- /{source} -->"
    if begin not in text or end not in text:
        sys.exit(f"docs/costs.md has no markers for {source}")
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
    parser.add_argument("--headline", action="store_true",
                        help="rewrite docs/costs.md's headline after --only")
    parser.add_argument("--jobs", type=int, default=4,
                        help="callgrind runs at a time")
    args = parser.parse_args(argv[1:])
    only = (set(PARTS) if args.only is None
            else set(args.only.split(",")) - {""})
    if only - set(PARTS):
        parser.error(f"--only takes some of {', '.join(PARTS)}")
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

    table = workload_table(args.build)
    c = saved("counts", "counts.json",
              lambda: counts(args.build, args.quick, table.workloads,
                             args.jobs))
    bench_json = os.path.join(out, "list_bench.json")
    if "times" in only or not os.path.exists(bench_json):
        times(args.build, out, args.quick)
    t = load_times(bench_json)
    rounds = saved("cpu", "cpu_time.json", lambda: cpu(args.build, *(
        (2, 20) if args.quick else (20, 400))))

    cpu_commit = rounds.get("commit", "unknown") if isinstance(
        rounds, dict) else "unknown"
    rounds = rounds["rounds"] if isinstance(rounds, dict) else rounds
    lines, head, missed, unmeasured = report(c, t, rounds, table, cpu_commit)
    with open(os.path.join(out, "tables.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    try:
        charts(t, c, out, table)
    except ImportError:
        print("no matplotlib: charts not drawn", file=sys.stderr)
    full = not args.quick and args.out is None
    if full and (args.only is None or args.headline):
        write_into_costs("bench/measure.py", head)
    if unmeasured:
        print(f"{len(unmeasured)} goals not measured in this run: "
              + "; ".join(unmeasured), file=sys.stderr)
    if missed:
        print(f"{len(missed)} goals missed: " + "; ".join(missed),
              file=sys.stderr)
        return 1
    print("every goal measured was met", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
