// SPDX-License-Identifier: MIT
// Runs one of the list operations of bench/workloads.hpp under valgrind
// --tool=callgrind --collect-atstart=no and collects instructions only while
// its measured calls run (never its setup or reset), after one run to warm
// up the allocator. bench/measure.py drives it; list_count does the same for
// push/pop, back and print.
//
//   ops_count WORKLOAD PEER N REPEATS
//
// PEER is list or std_list. WORKLOAD, with what N is:
//   insert_erase N: 1024 inserts and erases in the middle of N elements
//   front_cycle N: push_front N, then front() and pop_front() N
//   copy N, remove_if N, reverse N, sort_random N, sort_sorted N: on N values
//   merge N: two sorted lists of N each      splice N: a range of N, and back

#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <list>
#include <string>

#include "collect.hpp"
#include "workloads.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::List;
using StdList = std::list<std::int32_t>;
template <typename Sequence>
using SortRandom = workloads::Sort<Sequence, false>;
template <typename Sequence>
using SortSorted = workloads::Sort<Sequence, true>;

// Collects over each run alone, and not over its reset.
template <typename Workload>
void MeasureRuns(long repeats, Workload& workload) {
  workload.run();
  workload.reset();
  for (long i = 0; i < repeats; ++i) {
    CALLGRIND_TOGGLE_COLLECT;
    workload.run();
    CALLGRIND_TOGGLE_COLLECT;
    workload.reset();
  }
}

template <template <typename> class Workload, typename Sequence,
          typename... Args>
void Runs(long repeats, Args... args) {
  Workload<Sequence> workload(args...);
  if constexpr (Workload<Sequence>::kResets) {
    MeasureRuns(repeats, workload);
  } else {
    // Nothing to put back: collected over all runs at once.
    collect::Loop(repeats, [&] { workload.run(); });
  }
}

// Whether `workload` is one of the workloads both containers run, and if so
// runs it on Sequence.
template <typename Sequence>
bool Count(const std::string& workload, std::int32_t n, long repeats) {
  if (workload == "insert_erase") {
    Runs<workloads::InsertEraseMiddle, Sequence>(repeats, n);
  } else if (workload == "front_cycle") {
    Runs<workloads::FrontCycle, Sequence>(repeats, n);
  } else if (workload == "copy") {
    Runs<workloads::Copy, Sequence>(repeats, n);
  } else if (workload == "remove_if") {
    Runs<workloads::RemoveIf, Sequence>(repeats, n);
  } else if (workload == "reverse") {
    Runs<workloads::Reverse, Sequence>(repeats, n);
  } else if (workload == "merge") {
    Runs<workloads::Merge, Sequence>(repeats, n);
  } else if (workload == "sort_random") {
    Runs<SortRandom, Sequence>(repeats, n);
  } else if (workload == "sort_sorted") {
    Runs<SortSorted, Sequence>(repeats, n);
  } else if (workload == "splice") {
    Runs<workloads::SpliceRange, Sequence>(repeats, n);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: ops_count WORKLOAD PEER N REPEATS\n";
    return 2;
  }
  const std::string workload = argv[1];
  const std::string peer = argv[2];
  const auto n = static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 10));
  const long repeats = std::strtol(argv[4], nullptr, 10);
  const bool known =
      (peer == "list" && Count<List>(workload, n, repeats)) ||
      (peer == "std_list" && Count<StdList>(workload, n, repeats));
  if (!known) {
    std::cerr << "ops_count: no workload " << workload << " for " << peer
              << '\n';
    return 2;
  }
  return 0;
}
