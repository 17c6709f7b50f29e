// SPDX-License-Identifier: MIT
// Prints the table of workloads.hpp, one JSON object a line: each row
// (name, label, the sizes it is timed and counted at, its place in the
// headline, the shape of a sort's input) and its workload's containers
// (its list first) by name and title. bench/measure.py takes its workloads
// from here.
//
//   workload_table

#include <iostream>
#include <string>
#include <vector>

#include "workloads.hpp"

namespace {

// A JSON string: the table's texts hold no control characters.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + '"';
}

template <typename Items, typename Each>
std::string JsonList(const Items& items, Each each) {
  std::string list = "[";
  for (const auto& item : items) {
    list += (list.size() > 1 ? ", " : "") + each(item);
  }
  return list + "]";
}

std::string JsonList(const std::vector<int>& sizes) {
  return JsonList(sizes, [](int n) { return std::to_string(n); });
}

// Prints each row with the containers of its workload, each as its name
// and title, and for a sort, the shape of its input by name and whether
// sort() is held to its cost on values in any order there.
struct Lister {
  template <template <typename> class Workload, typename... Containers>
  void add(const workloads::Row& row) {
    const std::vector<std::string> containers = {
        ("[" + Quoted(workloads::kPeer<Containers>.name) + ", " +
         Quoted(workloads::kPeer<Containers>.title) + "]")...};
    std::cout << "{\"name\": " << Quoted(row.name)
              << ", \"label\": " << Quoted(row.label) << ", \"containers\": "
              << JsonList(containers, [](const std::string& c) { return c; })
              << ", \"timed\": " << JsonList(row.timed)
              << ", \"counted\": " << JsonList(row.counted)
              << ", \"quick\": " << JsonList(row.quick)
              << ", \"headline\": " << JsonList(row.headline)
              << ", \"headline_peers\": "
              << JsonList(row.headline_peers, Quoted);
    if (row.shape) {
      const sort_shapes::ShapeInfo& shape = sort_shapes::info(*row.shape);
      std::cout << ", \"shape\": " << Quoted(shape.name)
                << ", \"any_order_cost\": "
                << (shape.any_order_cost ? "true" : "false");
    }
    std::cout << "}\n";
  }
};

}  // namespace

int main() {
  Lister lister;
  workloads::each_workload(lister);
  return std::cout.flush() ? 0 : 1;
}
