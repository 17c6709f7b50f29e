#!/usr/bin/env bash
# Counts instructions per element under valgrind --tool=callgrind for List,
# std::list and the floor (bare new/delete of a cell of List's layout), and
# for the whole program against one that writes the transcript from string
# literals. Instruction counts repeat exactly for the same binary and input,
# however busy the machine is.
#
#   bench/count_instructions.sh [BUILD_DIR] [--quick]
#
# BUILD_DIR defaults to build/release (cmake --workflow --preset release);
# --quick measures small sizes only, as CI does to keep the script working.
set -euo pipefail

build=build/release
sizes=(1 64 4096 262144)
for arg in "$@"; do
  case "$arg" in
    --quick) sizes=(1 64) ;;
    *) build="$arg" ;;
  esac
done
count="$build/bench/list_count"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# instructions FILE: the instruction total that callgrind wrote to FILE.
instructions() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }

# per_element WORKLOAD N REPEATS ELEMENTS: instructions per element.
per_element() {
  valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/cg" "$count" "$1" "$2" "$3" >/dev/null 2>&1
  awk -v ir="$(instructions "$out/cg")" -v n="$4" \
    'BEGIN { printf "%.2f", ir / n }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# goal RATIO LIMIT: whether RATIO is at or below LIMIT.
goal() { awk -v r="$1" -v l="$2" 'BEGIN { print (r <= l) ? "met" : "MISSED" }'; }

repeats_for() { (($1 >= 4096)) && echo 2 || echo 64; }

echo "push_back then pop_back, instructions per element"
printf '%8s %10s %10s %10s %10s %6s %10s %6s\n' depth List std::list floor \
  'List/std' '<=1' 'List/floor' '<=1.06'
for n in "${sizes[@]}"; do
  r=$(repeats_for "$n")
  list=$(per_element cycle_list "$n" "$r" $((n * r)))
  std=$(per_element cycle_std_list "$n" "$r" $((n * r)))
  floor=$(per_element cycle_floor "$n" "$r" $((n * r)))
  vs_std=$(ratio "$list" "$std")
  vs_floor=$(ratio "$list" "$floor")
  printf '%8s %10s %10s %10s %10s %6s %10s %6s\n' "$n" "$list" "$std" \
    "$floor" "$vs_std" "$(goal "$vs_std" 1.00)" "$vs_floor" \
    "$(goal "$vs_floor" 1.06)"
done

echo
echo "back read and write on a list of ${sizes[-1]}, instructions per access"
list=$(per_element back_list "${sizes[-1]}" 16 $((16 * 1024)))
std=$(per_element back_std_list "${sizes[-1]}" 16 $((16 * 1024)))
printf '%10s %10s %10s\n' List std::list 'List/std'
printf '%10s %10s %10s\n' "$list" "$std" "$(ratio "$list" "$std")"

echo
echo "print, instructions per element"
printf '%8s %10s %10s %10s %6s\n' n print direct 'print/dir' '<=1.01'
for n in "${sizes[@]}"; do
  ((n > 4096)) && continue
  list=$(per_element print_list "$n" 8 $((n * 8)))
  direct=$(per_element print_directly "$n" 8 $((n * 8)))
  vs=$(ratio "$list" "$direct")
  printf '%8s %10s %10s %10s %6s\n' "$n" "$list" "$direct" "$vs" \
    "$(goal "$vs" 1.01)"
done

echo
echo "whole program, instructions from start to exit"
# whole_run PROGRAM: instructions of PROGRAM from start to exit.
whole_run() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$1" \
    >/dev/null 2>&1
  instructions "$out/cg"
}
program=$(whole_run "$build/list_driver")
literal=$(whole_run "$build/bench/literal_transcript")
vs=$(ratio "$program" "$literal")
printf '%12s %12s %10s %6s\n' list_driver literal 'ratio' '<=1.03'
printf '%12s %12s %10s %6s\n' "$program" "$literal" "$vs" "$(goal "$vs" 1.03)"
