#!/usr/bin/env python3
"""Turns list_bench's JSON output into ratio tables and a chart.

    bench/report.py RESULTS.json [CHART.png]

Prints Markdown tables of time per element (per life, for a list's whole
life) and of the ratios between peers measured in the same run; with
CHART.png, also draws time per element against depth for the
push_back/pop_back cycle (needs matplotlib).
"""

import json
import re
import sys

PEERS = ("List", "StdList", "Floor")
LABELS = {"List": "List", "StdList": "std::list",
          "Floor": "floor (stack of bare cells)"}


def ns_per_item(bench):
    return 1e9 / bench["items_per_second"]


def load(path):
    """Maps (family, peer, size) to ns per element: the fastest repetition,
    since a busy machine can only slow a run down."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    results = {}
    for bench in data["benchmarks"]:
        if bench.get("run_type", "iteration") != "iteration":
            continue
        match = re.fullmatch(r"BM_(\w+?)(?:<(\w+)>)?(?:/(\d+))?",
                             bench["run_name"])
        if match:
            family, peer, size = match.groups()
            key = (family, peer, int(size or 0))
            results[key] = min(results.get(key, float("inf")),
                               ns_per_item(bench))
    return data["context"], results


def sizes(results, family):
    return sorted({size for (f, _, size) in results if f == family})


def cycle_table(results):
    print("| depth | List ns | std::list ns | floor ns "
          "| List / std::list | List / floor |")
    print("|---:|---:|---:|---:|---:|---:|")
    for depth in sizes(results, "PushPop"):
        t = {p: results[("PushPop", p, depth)] for p in PEERS}
        print(f"| {depth} | {t['List']:.2f} | {t['StdList']:.2f} "
              f"| {t['Floor']:.2f} | {t['List'] / t['StdList']:.2f} "
              f"| {t['List'] / t['Floor']:.2f} |")


def life_table(results):
    print("| N | List ns | std::list ns | List / std::list |")
    print("|---:|---:|---:|---:|")
    for n in sizes(results, "Life"):
        listed = results[("Life", "List", n)]
        std = results[("Life", "StdList", n)]
        print(f"| {n} | {listed:.2f} | {std:.2f} | {listed / std:.2f} |")


def print_table(results):
    print("| elements | print ns | direct loop ns | print / direct |")
    print("|---:|---:|---:|---:|")
    for n in sizes(results, "Print"):
        listed = results[("Print", None, n)]
        direct = results[("PrintDirectly", None, n)]
        print(f"| {n} | {listed:.2f} | {direct:.2f} "
              f"| {listed / direct:.2f} |")


def back_table(results):
    listed = results[("BackReadWrite", "List", 0)]
    std = results[("BackReadWrite", "StdList", 0)]
    print("| List ns | std::list ns | List / std::list |")
    print("|---:|---:|---:|")
    print(f"| {listed:.2f} | {std:.2f} | {listed / std:.2f} |")


def chart(results, context, path):
    import matplotlib  # pylint: disable=import-outside-toplevel
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt  # pylint: disable=import-outside-toplevel

    depths = sizes(results, "PushPop")
    fig, axes = plt.subplots(figsize=(7, 4.2))
    for peer, marker in zip(PEERS, "os^"):
        axes.plot(depths, [results[("PushPop", peer, d)] for d in depths],
                  marker=marker, label=LABELS[peer])
    axes.set_xscale("log", base=2)
    axes.set_xlim(depths[0] / 1.5, depths[-1] * 1.5)
    axes.set_xlabel("depth (elements pushed, then popped)")
    axes.set_ylabel("ns per element (fastest of 10 runs)")
    axes.set_ylim(bottom=0)
    axes.set_title("push_back then pop_back, "
                   f"{context.get('num_cpus', '?')}-CPU machine")
    axes.grid(True, which="major", alpha=0.3)
    axes.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    context, results = load(argv[1])
    if not results:
        sys.exit("no per-repetition results in " + argv[1] +
                 " (run without --benchmark_report_aggregates_only)")
    print(f"{context.get('date', '')}, {context.get('num_cpus', '?')} CPUs "
          f"at {context.get('mhz_per_cpu', '?')} MHz, "
          f"library {context.get('library_build_type', '?')} build\n")
    cycle_table(results)
    print()
    life_table(results)
    print()
    back_table(results)
    print()
    print_table(results)
    if len(argv) == 3:
        chart(results, context, argv[2])


if __name__ == "__main__":
    main(sys.argv)
