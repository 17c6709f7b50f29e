// SPDX-License-Identifier: MIT
// Runs one workload under valgrind --tool=callgrind --collect-atstart=no and
// collects instructions only while the measured loop runs, after one pass to
// warm up the allocator. bench/measure.py drives it.
//
//   list_count WORKLOAD N REPEATS
//
// WORKLOAD is one of cycle_list, cycle_std_list, cycle_floor (N is the depth),
// life_list, life_std_list (construct, push N, pop N, destroy), back_list,
// back_std_list (N is the list's length; 1024 reads and writes per repeat),
// print_list, print_directly (N elements printed).

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <list>
#include <string>
#include <vector>

#include "collect.hpp"
#include "workloads.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::List;

using collect::Loop;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: list_count WORKLOAD N REPEATS\n";
    return 2;
  }
  const std::string workload = argv[1];
  const auto n = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10));
  const long repeats = std::strtol(argv[3], nullptr, 10);
  constexpr std::int64_t kBackTimes = 1024;
  const std::vector<std::int32_t> values = workloads::print_values(n);

  if (workload == "cycle_list") {
    List list;
    Loop(repeats, [&] { workloads::cycle(list, n); });
  } else if (workload == "cycle_std_list") {
    std::list<std::int32_t> list;
    Loop(repeats, [&] { workloads::cycle(list, n); });
  } else if (workload == "cycle_floor") {
    workloads::Floor floor;
    Loop(repeats, [&] { workloads::cycle(floor, n); });
  } else if (workload == "life_list") {
    Loop(repeats, [&] { workloads::life<List>(n); });
  } else if (workload == "life_std_list") {
    Loop(repeats, [&] { workloads::life<std::list<std::int32_t>>(n); });
  } else if (workload == "back_list") {
    List list;
    workloads::fill(list, values);
    Loop(repeats, [&] { workloads::back_read_write(list, kBackTimes); });
  } else if (workload == "back_std_list") {
    std::list<std::int32_t> list;
    workloads::fill(list, values);
    Loop(repeats, [&] { workloads::back_read_write(list, kBackTimes); });
  } else if (workload == "print_list") {
    List list;
    workloads::fill(list, values);
    Loop(repeats, [&] { list.print(); });
  } else if (workload == "print_directly") {
    Loop(repeats, [&] { workloads::print_directly(values); });
  } else {
    std::cerr << "list_count: unknown workload " << workload << '\n';
    return 2;
  }
  return 0;
}
