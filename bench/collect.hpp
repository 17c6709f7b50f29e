// SPDX-License-Identifier: MIT
// Collecting instructions under valgrind --tool=callgrind
// --collect-atstart=no over the measured calls alone.

#ifndef BENCH_COLLECT_HPP_
#define BENCH_COLLECT_HPP_

#include <valgrind/callgrind.h>

namespace collect {

// Calls once() one time to warm up the allocator, then `repeats` times with
// collection on.
template <typename Once>
void Loop(long repeats, const Once& once) {
  once();
  CALLGRIND_TOGGLE_COLLECT;
  for (long i = 0; i < repeats; ++i) {
    once();
  }
  CALLGRIND_TOGGLE_COLLECT;
}

}  // namespace collect

#endif  // BENCH_COLLECT_HPP_
