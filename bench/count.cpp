// SPDX-License-Identifier: MIT
// Runs one workload of workloads.hpp under valgrind --tool=callgrind
// --collect-atstart=no and collects instructions only over its measured
// runs: after one run that warms up the allocator, over all the runs at once
// where there is nothing to reset between them, else over each run alone.
// Prints how many items one run does. bench/measure.py drives it.
//
//   count WORKLOAD CONTAINER N REPEATS

#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "workloads.hpp"

namespace {

// Out of line, so that the code around the runs is compiled for the
// workload alone, whatever else the table holds.
template <typename Workload>
[[gnu::noinline]] std::int64_t Measure(std::int32_t n, long repeats) {
  Workload workload(n);
  workload.run();
  workloads::reset(workload);
  if constexpr (workloads::kResets<Workload>) {
    for (long i = 0; i < repeats; ++i) {
      CALLGRIND_TOGGLE_COLLECT;
      workload.run();
      CALLGRIND_TOGGLE_COLLECT;
      workload.reset();
    }
  } else {
    CALLGRIND_TOGGLE_COLLECT;
    for (long i = 0; i < repeats; ++i) {
      workload.run();
    }
    CALLGRIND_TOGGLE_COLLECT;
  }
  return workload.items();
}

// Finds the workload and container named and measures it.
struct Counter {
  std::string workload;
  std::string container;
  std::int32_t n;
  long repeats;
  std::int64_t items = -1;

  template <template <typename> class Workload, typename... Containers>
  void add(const workloads::Row& row) {
    if (workload == row.name) {
      (measure<Workload, Containers>(), ...);
    }
  }
  template <template <typename> class Workload, typename Container>
  void measure() {
    if (container == workloads::kPeer<Container>.name) {
      items = Measure<Workload<Container>>(n, repeats);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: count WORKLOAD CONTAINER N REPEATS\n";
    return 2;
  }
  Counter counter{argv[1], argv[2],
                  static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 10)),
                  std::strtol(argv[4], nullptr, 10)};
  // An allocator may throw (Boost.Pool's throws what it cannot allocate).
  try {
    workloads::each_workload(counter);
  } catch (const std::exception& failed) {
    std::cerr << "count: " << failed.what() << '\n';
    return 1;
  }
  if (counter.items < 0) {
    std::cerr << "count: no workload " << argv[1] << " on " << argv[2] << '\n';
    return 2;
  }
  // Printed to standard error: a print workload writes standard output.
  std::cerr << "items " << counter.items << '\n';
  return 0;
}
