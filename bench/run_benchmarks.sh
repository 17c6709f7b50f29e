#!/usr/bin/env bash
# Times every workload of list_bench on one CPU, ten repetitions each in a
# random order across workloads (so that a slow spell of a shared machine
# falls on every peer alike), writes the JSON results and turns them into
# the README's tables and chart.
#
#   bench/run_benchmarks.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR defaults to build/release (cmake --workflow --preset release);
# OUT_DIR to bench/results. Drawing the chart needs python3-matplotlib;
# BENCH_CPU picks the CPU (default 2).
set -euo pipefail

build=${1:-build/release}
out=${2:-bench/results}
mkdir -p "$out"
taskset -c "${BENCH_CPU:-2}" "$build/bench/list_bench" \
  --benchmark_repetitions=10 \
  --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.2 \
  --benchmark_min_warmup_time=0.05 \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="$out/list_bench.json" --benchmark_out_format=json
# Debian's python3, where python3-matplotlib installs, unless PYTHON says.
python=${PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}
"$python" "$(dirname "$0")/report.py" "$out/list_bench.json" \
  "$out/push_pop.png" | tee "$out/tables.md"
