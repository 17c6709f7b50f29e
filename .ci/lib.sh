# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What the CI scripts share; sourced, from the top of the tree.

# Each step's header says when it began, so that a run says what each took.
step() { printf '\n=== %s (%s)\n' "$*" "$(date -u +%T)"; }

# Every run outside CTest, whose presets set their own timeouts, is bounded
# too, so that a fault that loops fails fast.
bounded() { timeout --kill-after=10 "$@"; }

# The consumer exports a library of its own that hands the container on.
consume() {  # CMAKE BUILD_DIR ARGS...
  local cmake_=$1 dir=$2
  shift 2
  "$cmake_" -S tests/consumer -B "$dir" "$@"
  "$cmake_" --build "$dir"
  bounded 60 "$dir/consumer" | cmp - tests/consumer/expected.txt
}
# The source tree as a subdirectory of a project that has no GoogleTest and
# a project_options target of its own: only the consumer is built. (That
# nothing even looks for GoogleTest leaves the variable unused.)
# shellcheck disable=SC2034  # used by the scripts that source this
from_source=(--no-warn-unused-cli -DCIRCULAR_LIST_SOURCE_DIR="$PWD"
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
