#!/usr/bin/env bash
# Counts instructions under valgrind --tool=callgrind: per element for List,
# std::list and the floor (a stack of bare cells of List's layout), per life
# of a list, per print()ed element against a direct std::cout loop, and for
# the whole program against a C program making the same seven write calls
# (the floor) and one writing the transcript from string literals.
# Instruction counts repeat exactly for the same binary and input, however
# busy the machine is.
#
#   bench/count_instructions.sh [BUILD_DIR] [--quick]
#
# BUILD_DIR defaults to build/release (cmake --workflow --preset release);
# --quick measures small sizes only, as CI does to keep the script working.
set -euo pipefail

build=build/release
sizes=(1 64 4096 262144)
print_sizes=(1 64 4096 32768)
for arg in "$@"; do
  case "$arg" in
    --quick) sizes=(1 64) print_sizes=(1 64) ;;
    *) build="$arg" ;;
  esac
done
count="$build/bench/list_count"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# instructions FILE: the instruction total that callgrind wrote to FILE.
instructions() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }

# per_unit WORKLOAD N REPEATS UNITS: instructions per unit measured.
per_unit() {
  valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/cg" "$count" "$1" "$2" "$3" >/dev/null 2>&1
  awk -v ir="$(instructions "$out/cg")" -v n="$4" \
    'BEGIN { printf "%.2f", ir / n }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# goal RATIO LIMIT: whether RATIO is at or below LIMIT.
goal() { awk -v r="$1" -v l="$2" 'BEGIN { print (r <= l) ? "met" : "MISSED" }'; }

# below A B: succeeds when A is less than B.
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

repeats_for() { (($1 >= 4096)) && echo 2 || echo 64; }

echo "push_back then pop_back, instructions per element"
printf '%8s %10s %10s %10s %10s %6s %10s %6s\n' depth List std::list floor \
  'List/std' '<=1' 'List/floor' '<=1.06'
for n in "${sizes[@]}"; do
  r=$(repeats_for "$n")
  list=$(per_unit cycle_list "$n" "$r" $((n * r)))
  std=$(per_unit cycle_std_list "$n" "$r" $((n * r)))
  floor=$(per_unit cycle_floor "$n" "$r" $((n * r)))
  vs_std=$(ratio "$list" "$std")
  vs_floor=$(ratio "$list" "$floor")
  printf '%8s %10s %10s %10s %10s %6s %10s %6s\n' "$n" "$list" "$std" \
    "$floor" "$vs_std" "$(goal "$vs_std" 1.00)" "$vs_floor" \
    "$(goal "$vs_floor" 1.06)"
done

echo
echo "a whole life (construct, push N, pop N, destroy), instructions per life"
printf '%8s %10s %10s %10s\n' N List std::list 'List/std'
# list_ahead N: whether List's life at depth N takes fewer instructions.
list_ahead() {
  below "$(per_unit life_list "$1" 64 64)" "$(per_unit life_std_list "$1" 64 64)"
}
behind=-1
ahead=""
for n in 0 1 8 16 32 64; do
  list=$(per_unit life_list "$n" 64 64)
  std=$(per_unit life_std_list "$n" 64 64)
  printf '%8s %10s %10s %10s\n' "$n" "$list" "$std" "$(ratio "$list" "$std")"
  if [[ -z "$ahead" ]]; then
    if below "$list" "$std"; then
      ahead=$n
    else
      behind=$n
    fi
  fi
done
# The heap sentinel is a fixed cost and each element saves a fixed amount,
# so the two cross at most once: bisect between the rows around it.
while [[ -n "$ahead" ]] && ((ahead - behind > 1)); do
  mid=$(((ahead + behind) / 2))
  if list_ahead "$mid"; then ahead=$mid; else behind=$mid; fi
done
echo "List takes fewer instructions than std::list from N = ${ahead:-(beyond 64)}"

echo
echo "back read and write on a list of ${sizes[-1]}, instructions per access"
list=$(per_unit back_list "${sizes[-1]}" 16 $((16 * 1024)))
std=$(per_unit back_std_list "${sizes[-1]}" 16 $((16 * 1024)))
printf '%10s %10s %10s\n' List std::list 'List/std'
printf '%10s %10s %10s\n' "$list" "$std" "$(ratio "$list" "$std")"

echo
echo "print, instructions per element (goal from 4096 elements)"
printf '%8s %10s %10s %10s %6s\n' n print direct 'print/dir' '<=0.30'
for n in "${print_sizes[@]}"; do
  list=$(per_unit print_list "$n" 8 $((n * 8)))
  direct=$(per_unit print_directly "$n" 8 $((n * 8)))
  vs=$(ratio "$list" "$direct")
  verdict=$( ((n >= 4096)) && goal "$vs" 0.30 || echo -)
  printf '%8s %10s %10s %10s %6s\n' "$n" "$list" "$direct" "$vs" "$verdict"
done

echo
echo "whole program, instructions: start to exit, and main alone"
# run PROGRAM [CALLGRIND_FLAG]: instructions of PROGRAM, from start to exit
# or, with --toggle-collect=main, inside main only.
run() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" ${2:+"$2"} "$1" \
    >/dev/null 2>&1
  instructions "$out/cg"
}
declare -A whole main
for program in bench/transcript_floor list_driver bench/literal_transcript; do
  whole[$program]=$(run "$build/$program")
  main[$program]=$(run "$build/$program" --toggle-collect=main)
done
floor=bench/transcript_floor
printf '%-20s %10s %10s %10s %8s\n' program whole '/floor' main '/floor'
for program in list_driver bench/literal_transcript "$floor"; do
  printf '%-20s %10s %10s %10s %8s\n' "${program#bench/}" \
    "${whole[$program]}" "$(ratio "${whole[$program]}" "${whole[$floor]}")" \
    "${main[$program]}" "$(ratio "${main[$program]}" "${main[$floor]}")"
done
vs=$(ratio "${whole[list_driver]}" "${whole[$floor]}")
echo "list_driver against the floor, whole run: $vs, goal <= 2.5: $(goal "$vs" 2.5)"
