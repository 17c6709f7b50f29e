#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Measures List against std::list and against the floors, and writes every
result the README cites: instruction counts under callgrind, Google
Benchmark timings, the whole program's CPU time under hyperfine and its
write calls under strace, then the tables and charts made of them.

    bench/measure.py [BUILD_DIR] [--out DIR] [--quick] [--only PART,...]

BUILD_DIR defaults to build/release (cmake --workflow --preset release).
The results go to bench/results: counts.json, list_bench.json,
cpu_time.json and writes.json, the tables in tables.md, and push_pop.png,
sort.png and splice.png; the headline table is also written into README.md
between its two markers. --only reruns some of the parts counts, times, cpu
and writes, and reads the others back from the last results. --quick
measures small sizes briefly into a scratch directory (or --out) and leaves
README.md alone: CI runs it to keep this script working.

Instruction counts repeat exactly for the same binary and input however
busy the machine is; they are the figures the goals are set in. Times are
reported beside them and asserted nowhere.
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


# ---------------------------------------------------------------- counts --

def callgrind(build, args, program="bench/list_count"):
    """Instructions callgrind collects for one run of `program`."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "cg")
        run_quiet(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                   *args[0], os.path.join(build, program),
                   *[str(a) for a in args[1]]])
        with open(out, encoding="utf-8") as f:
            for line in f:
                if line.startswith(("summary:", "totals:")):
                    return int(line.split()[1])
    raise RuntimeError(f"no total from callgrind for {program} {args}")


def per_unit(build, workload, peer, n, repeats, units):
    """Instructions per unit of the measured calls of one workload: the list
    operations by ops_count, the rest by list_count."""
    if workload in LIST_OPS:
        total = callgrind(build, (["--collect-atstart=no"],
                                  [workload, peer, n, repeats]),
                          "bench/ops_count")
    else:
        name = f"{workload}_{'directly' if peer == 'direct' else peer}"
        total = callgrind(build, (["--collect-atstart=no"], [name, n, repeats]))
    return total / (repeats * units)


class Op(typing.NamedTuple):
    """One list operation: its list_bench family, its sizes in full and
    quick runs, the repeats and the units one run does at size n, its name
    in the tables (with the unit) and what its headline row means."""
    family: str
    full: list
    quick: list
    repeats: typing.Callable
    units: typing.Callable
    name: str
    meaning: str


LIST_OPS = {
    "insert_erase": Op(
        "InsertEraseMiddle", [1024], [64], lambda n: 4, lambda n: 1024,
        "insert + erase in the middle of 1024 (per operation)",
        "both link and unlink a cell; List does it inline, with no count."),
    "front_cycle": Op(
        "FrontCycle", [64], [64], lambda n: 64, lambda n: n,
        "push_front 64, then front + pop_front (per element)",
        "as at the back."),
    "copy": Op(
        "Copy", [4096], [256], lambda n: 4, lambda n: n,
        "copy-construct 4096 random values (per element)",
        "one allocation per cell either way; List builds the chain inline "
        "and links it once."),
    "remove_if": Op(
        "RemoveIf", [65536], [1024], lambda n: 1, lambda n: n,
        "remove_if the even of 65536 random values (per element)",
        "List unlinks and frees each cell in place; std::list moves it to a "
        "list of its own first."),
    "reverse": Op(
        "Reverse", [4096], [256], lambda n: 8, lambda n: n,
        "reverse 4096 (per element)",
        "both swap the two links of every cell: the same work."),
    "merge": Op(
        "Merge", [32768], [512], lambda n: 1, lambda n: 2 * n,
        "merge two sorted lists of 32768 (per element)",
        "both splice runs; List's splices are inline and count nothing."),
    "sort_random": Op(
        "SortRandom", [1024, 65536, 1 << 20], [1024],
        lambda n: 4 if n <= 1024 else 1, lambda n: n,
        "sort random values (per element)",
        "List merges chains by next alone; only the last merge, which takes "
        "in every cell, sets prev links."),
    "sort_sorted": Op(
        "SortSorted", [65536], [1024], lambda n: 1, lambda n: n,
        "sort values already in order (per element)",
        "every merge of two runs already in order is one comparison and one "
        "link."),
    "splice": Op(
        "Splice", [1, 4, 16, 64, 256, 1024, 4096], [1, 64],
        lambda n: 64, lambda n: 2,
        "splice a range of k to another list (per splice)",
        "constant time for List; std::list counts the range to keep both "
        "sizes."),
}


def counts(build, quick):
    result = {"cycle": {}, "life": {}, "print": {}, "ops": {}}
    for n in (1, 64) if quick else (1, 64, 4096, 262144):
        r = 2 if n >= 4096 else 64
        result["cycle"][n] = {peer: per_unit(build, "cycle", peer, n, r, n)
                              for peer in ("list", "std_list", "floor")}
    for n in (0, 1, 8) if quick else (0, 1, 8, 16, 32, 64):
        result["life"][n] = {peer: per_unit(build, "life", peer, n, 64, 1)
                             for peer in ("list", "std_list")}
    # The heap sentinel is a fixed cost and each element saves a fixed
    # amount, so the two lives cross at most once: bisect for the crossing.
    ahead = [n for n, c in result["life"].items() if c["list"] < c["std_list"]]
    if ahead:
        behind = max(n for n in result["life"] if n < min(ahead))
        first = min(ahead)
        while first - behind > 1:
            mid = (first + behind) // 2
            if (per_unit(build, "life", "list", mid, 64, 1)
                    < per_unit(build, "life", "std_list", mid, 64, 1)):
                first = mid
            else:
                behind = mid
        result["life_crossing"] = first
    back_n = 4096 if quick else 262144
    result["back"] = {peer: per_unit(build, "back", peer, back_n, 16, 1024)
                      for peer in ("list", "std_list")}
    for n in (1, 64) if quick else (1, 64, 4096, 32768):
        result["print"][n] = {peer: per_unit(build, "print", peer, n, 8, n)
                              for peer in ("list", "direct")}
    for name, op in LIST_OPS.items():
        result["ops"][name] = {
            n: {peer: per_unit(build, name, peer, n, op.repeats(n),
                               op.units(n))
                for peer in ("list", "std_list")}
            for n in (op.quick if quick else op.full)}
    result["program"] = {}
    for name, path in (("list_driver", "list_driver"),
                       ("literal_transcript", "bench/literal_transcript"),
                       ("transcript_floor", "bench/transcript_floor")):
        result["program"][name] = {
            "whole": callgrind(build, ([], []), path),
            "main": callgrind(build, (["--toggle-collect=main"], []), path)}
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
    """Maps (family, peer, size) to ns per item: the fastest repetition,
    since a busy machine can only slow a run down."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    result = {}
    for bench in data["benchmarks"]:
        if bench.get("run_type", "iteration") != "iteration":
            continue
        match = re.fullmatch(r"BM_(\w+?)(?:<(\w+)>)?(?:/(\d+))?",
                             bench["run_name"])
        if match:
            family, peer, size = match.groups()
            key = (family, peer, int(size or 0))
            ns = 1e9 / bench["items_per_second"]
            result[key] = min(result.get(key, float("inf")), ns)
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


# ---------------------------------------------------------------- report --

def ratio(a, b):
    return a / b if b else float("nan")


def shown(r, decimals=3):
    """A ratio as the tables show it: with `decimals` decimals, or two
    significant digits where those would round it to nothing."""
    return f"{r:.2g}" if r < 0.01 else f"{r:.{decimals}f}"


def verdict(value, limit):
    return "met" if value <= limit else "MISSED"


def count_tables(c):
    lines = ["## Instruction counts (callgrind)", "",
             "push_back then pop_back, per element:", "",
             "| depth | List | std::list | floor | List / std::list "
             "| List / floor |", "|---:|---:|---:|---:|---:|---:|"]
    for n, v in c["cycle"].items():
        lines.append(f"| {n} | {v['list']:.2f} | {v['std_list']:.2f} "
                     f"| {v['floor']:.2f} | {ratio(v['list'], v['std_list']):.3f} "
                     f"| {ratio(v['list'], v['floor']):.3f} |")
    lines += ["", "A whole life (construct, push N, pop N, destroy), per life:",
              "", "| N | List | std::list | List / std::list |",
              "|---:|---:|---:|---:|"]
    for n, v in c["life"].items():
        lines.append(f"| {n} | {v['list']:.2f} | {v['std_list']:.2f} "
                     f"| {ratio(v['list'], v['std_list']):.3f} |")
    if "life_crossing" in c:
        lines += ["", "List's life takes fewer instructions than std::list's "
                  f"from N = {c['life_crossing']}."]
    b = c["back"]
    lines += ["", "back() read and written, per access: "
              f"List {b['list']:.2f}, std::list {b['std_list']:.2f}, "
              f"ratio {ratio(b['list'], b['std_list']):.3f}.", "",
              "print(), per element, against a direct std::cout loop:", "",
              "| elements | print | direct | print / direct |",
              "|---:|---:|---:|---:|"]
    for n, v in c["print"].items():
        lines.append(f"| {n} | {v['list']:.2f} | {v['direct']:.2f} "
                     f"| {ratio(v['list'], v['direct']):.3f} |")
    lines += ["", "The list operations:", "",
              "| operation | n | List | std::list | List / std::list |",
              "|---|---:|---:|---:|---:|"]
    for op, sizes in c["ops"].items():
        for n, v in sizes.items():
            lines.append(f"| {LIST_OPS[op].name} | {n} | {v['list']:.2f} "
                         f"| {v['std_list']:.2f} "
                         f"| {shown(ratio(v['list'], v['std_list']))} |")
    p = c["program"]
    floor = p["transcript_floor"]
    lines += ["", "The whole program, from start to exit and in main alone:",
              "", "| program | whole run | / floor | main | / floor |",
              "|---|---:|---:|---:|---:|"]
    for name, v in p.items():
        lines.append(f"| {name} | {v['whole']:,} "
                     f"| {ratio(v['whole'], floor['whole']):.3f} "
                     f"| {v['main']:,} | {ratio(v['main'], floor['main']):.1f} |")
    return lines


def goals(c):
    """The goals set in instructions, each a ratio measured in one run."""
    rows = []
    for op, sizes in c["ops"].items():
        for n, v in sizes.items():
            r = ratio(v["list"], v["std_list"])
            rows.append((f"{op} {n}: List / std::list", r, 1.00))
    sort = c["ops"]["sort_random"]
    if 65536 in sort:
        rows.append(("sort_random 65536: List / std::list",
                     ratio(sort[65536]["list"], sort[65536]["std_list"]), 0.55))
    splice = c["ops"]["splice"]
    rows.append((f"splice: List at k = {max(splice)} / at k = {min(splice)}",
                 ratio(splice[max(splice)]["list"], splice[min(splice)]["list"]),
                 1.05))
    for n, v in c["cycle"].items():
        rows.append((f"cycle {n}: List / std::list",
                     ratio(v["list"], v["std_list"]), 1.00))
    p = c["program"]
    rows.append(("whole program: list_driver / floor",
                 ratio(p["list_driver"]["whole"],
                       p["transcript_floor"]["whole"]), 2.5))
    return ["", "Goals:", "", "| goal | ratio | at most | |",
            "|---|---:|---:|---|"] + [
        f"| {name} | {shown(r)} | {limit:.2f} | {verdict(r, limit)} |"
        for name, r, limit in rows]


def time_tables(t):
    context, res = t
    lines = ["## Times (Google Benchmark, fastest of the repetitions)", "",
             f"{context.get('date', '')}, {context.get('num_cpus', '?')} CPUs "
             f"at {context.get('mhz_per_cpu', '?')} MHz, library "
             f"{context.get('library_build_type', '?')} build.", "",
             "| workload | n | List ns | peer ns | List / peer |",
             "|---|---:|---:|---:|---:|"]
    families = sorted({(f, s) for (f, p, s) in res})
    peers = {"PushPop": ["StdList", "Floor"], "Print": None,
             "PrintDirectly": None}
    for family, size in families:
        if family == "PrintDirectly":
            continue
        if family == "Print":
            a, b = res[("Print", None, size)], res[("PrintDirectly", None, size)]
            lines.append(f"| Print (peer: direct std::cout loop) | {size} "
                         f"| {a:.2f} | {b:.2f} | {shown(a / b)} |")
            continue
        for peer in peers.get(family, ["StdList"]):
            a, b = res[(family, "List", size)], res[(family, peer, size)]
            label = family if peer == "StdList" else f"{family} (peer: floor)"
            lines.append(f"| {label} | {size} | {a:.2f} | {b:.2f} "
                         f"| {shown(a / b)} |")
    return lines


def cpu_tables(rounds):
    def vs(name, peer):
        return sorted(r[name] / r[peer] for r in rounds)
    lines = ["## CPU time of the whole program (hyperfine)", "",
             f"{len(rounds)} rounds; per round, the three programs timed "
             "in a rotating order; the ratios are each round's, their "
             "median and range over the rounds.", "",
             "| program | us per run (median) | ratio | median | lowest "
             "| highest |", "|---|---:|---|---:|---:|---:|"]
    for name, peer in (("list_driver", "floor"), ("literal", "floor"),
                       ("list_driver", "literal")):
        values = vs(name, peer)
        per_run = statistics.median(r[name] for r in rounds) * 1e6
        lines.append(f"| {name} | {per_run:.1f} | / {peer} "
                     f"| {statistics.median(values):.3f} | {values[0]:.3f} "
                     f"| {values[-1]:.3f} |")
    return lines


def headline(c, t, rounds, w):
    """The README's table: one row a measurement, with what it means."""
    res = t[1] if t else {}

    def time_ratio(family, n, peer="StdList"):
        a, b = res.get((family, "List", n)), res.get((family, peer, n))
        return shown(a / b, 2) if a and b else "—"

    rows = []
    cyc = c["cycle"]
    deep = max(cyc)
    rows.append((f"push_back + pop_back, {deep} deep",
                 f"{ratio(cyc[deep]['list'], cyc[deep]['std_list']):.3f}",
                 time_ratio("PushPop", deep),
                 "inline and with no count to keep, the cycle does less "
                 "than std::list's; List takes "
                 f"{ratio(cyc[deep]['list'], cyc[deep]['floor']):.3f} "
                 "of the instructions of the floor, a stack of bare cells."))
    life = c["life"]
    rows.append(("a whole life, empty / 64 elements",
                 f"{ratio(life[0]['list'], life[0]['std_list']):.2f} / "
                 f"{ratio(life[max(life)]['list'], life[max(life)]['std_list']):.3f}",
                 f"{time_ratio('Life', 0)} / {time_ratio('Life', 64)}",
                 "the heap sentinel is one allocation std::list does not "
                 "make; List makes it back from "
                 f"{c.get('life_crossing', '?')} elements."))
    rows.append(("back() read and write",
                 f"{ratio(c['back']['list'], c['back']['std_list']):.3f}",
                 time_ratio("BackReadWrite", 0),
                 "reaching the last element is one load more through the "
                 "heap sentinel."))
    pr = c["print"]
    big = max(pr)
    rows.append((f"print(), {big} elements, against a direct std::cout loop",
                 f"{ratio(pr[big]['list'], pr[big]['direct']):.3f}",
                 f"{res[('Print', None, big)] / res[('PrintDirectly', None, big)]:.2f}"
                 if ("Print", None, big) in res else "—",
                 "formatting with std::to_chars into a stack buffer skips "
                 "the stream's locale-aware formatting."))
    for op, sizes in c["ops"].items():
        sizes_shown = (sorted(sizes) if op == "sort_random"
                       else [min(sizes), max(sizes)] if op == "splice"
                       else [max(sizes)])
        label = LIST_OPS[op].name.split(" (")[0]
        if len(sizes_shown) > 1:
            label += f", {' / '.join(str(n) for n in sizes_shown)}"
        rows.append((label,
                     " / ".join(shown(ratio(sizes[n]["list"],
                                            sizes[n]["std_list"]))
                                for n in sizes_shown),
                     " / ".join(time_ratio(LIST_OPS[op].family, n)
                                for n in sizes_shown),
                     LIST_OPS[op].meaning))
    p = c["program"]
    rows.append(("the whole program, against a C program making the same "
                 "write calls",
                 f"{ratio(p['list_driver']['whole'], p['transcript_floor']['whole']):.2f}",
                 f"{statistics.median(r['list_driver'] / r['floor'] for r in rounds):.2f}"
                 if rounds else "—",
                 "most of it is the C++ runtime's start-up; tables.md has "
                 "the CPU time of the three programs."))
    lines = ["| workload | List / std::list, instructions | List / std::list, "
             "time | what it means |", "|---|---:|---:|---|"]
    lines += [f"| {a} | {b} | {c_} | {d} |" for a, b, c_, d in rows]
    lines += ["", "The rows against another peer than std::list say so; "
              "where a row shows two or three sizes, the ratios follow "
              "them in order."]
    if w:
        lines += ["", "write(2) calls on standard output: " + ", ".join(
            f"{n} to {sink}" for sink, n in w.items()) + "."]
    return lines


def charts(t, c, out):
    import matplotlib  # pylint: disable=import-outside-toplevel
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt  # pylint: disable=import-outside-toplevel
    context, res = t
    labels = {"List": "List", "StdList": "std::list",
              "Floor": "floor (stack of bare cells)"}

    def draw(path, family, peers, xlabel, ylabel, title, source=res,
             log_y=False):
        sizes = sorted({s for (f, _, s) in source if f == family})
        fig, axes = plt.subplots(figsize=(7, 4.2))
        for peer, marker in zip(peers, "os^"):
            axes.plot(sizes, [source[(family, peer, s)] for s in sizes],
                      marker=marker, label=labels[peer])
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
        fig.tight_layout()
        fig.savefig(os.path.join(out, path), dpi=100)
        plt.close(fig)

    cpus = context.get("num_cpus", "?")
    draw("push_pop.png", "PushPop", ("List", "StdList", "Floor"),
         "depth (elements pushed, then popped)", "ns per element (fastest run)",
         f"push_back then pop_back, {cpus}-CPU machine")
    draw("sort.png", "SortRandom", ("List", "StdList"),
         "n (random values sorted)", "ns per element (fastest run)",
         f"sort() of n random values, {cpus}-CPU machine")
    splice = {("Splice", "List" if peer == "list" else "StdList", k): v[peer]
              for k, v in c["ops"]["splice"].items()
              for peer in ("list", "std_list")}
    draw("splice.png", "Splice", ("List", "StdList"),
         "k (elements in the range moved)",
         "instructions per splice (log scale)",
         "splice() of a range of k from another list (callgrind)",
         source=splice, log_y=True)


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
    parser.add_argument("--only", default=",".join(PARTS))
    args = parser.parse_args(argv[1:])
    only = set(args.only.split(","))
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

    head = headline(c, t, rounds, w)
    lines = (["# Results of bench/measure.py", "", "## Headline", ""] + head
             + [""] + count_tables(c) + goals(c) + [""] + time_tables(t)
             + [""] + cpu_tables(rounds))
    with open(os.path.join(out, "tables.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    try:
        charts(t, c, out)
    except ImportError:
        print("no matplotlib: charts not drawn", file=sys.stderr)
    if not args.quick and args.out is None:
        write_readme(head)
    missed = [g for g in goals(c) if g.endswith("| MISSED |")]
    if missed and not args.quick:
        print(f"{len(missed)} goals missed", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv)
