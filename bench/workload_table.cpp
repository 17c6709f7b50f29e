// SPDX-License-Identifier: MIT
// Prints the table of workloads.hpp, one JSON object a line: each
// workload's name and label, its containers (List first) by name and title,
// and the sizes it is timed and counted at. bench/measure.py takes its
// workloads from here.
//
//   workload_table

#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include "workloads.hpp"

namespace {

// A JSON string: the table's texts hold no control characters.
std::string Quoted(const char* text) {
  std::string quoted = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') {
      quoted += '\\';
    }
    quoted += *c;
  }
  return quoted + '"';
}

template <typename Sizes>
std::string JsonList(const Sizes& sizes) {
  std::string list = "[";
  for (const int n : sizes) {
    list += (list.size() > 1 ? ", " : "") + std::to_string(n);
  }
  return list + "]";
}

// Prints each workload with its containers, each as its name and title,
// and its sizes: add() holds what describe() prints with the rest, and a
// describe() that names another workload than the add() before it is a
// fault in the table.
struct Lister {
  std::string added;
  std::string containers;
  std::string timed;
  bool faulty = false;

  template <template <typename> class Workload, typename... Containers>
  void add(const char* name, const std::vector<int>& sizes) {
    added = name;
    const std::vector<std::string> each = {
        ("[" + Quoted(workloads::Peer<Containers>::kName) + ", " +
         Quoted(workloads::Peer<Containers>::kTitle) + "]")...};
    containers.clear();
    for (const std::string& container : each) {
      containers += (containers.empty() ? "" : ", ") + container;
    }
    timed = JsonList(sizes);
  }
  void describe(const char* name, const char* label,
                std::initializer_list<int> counted,
                std::initializer_list<int> quick) {
    if (added != name) {
      std::cerr << "workload_table: " << name << " described after " << added
                << '\n';
      faulty = true;
    }
    added.clear();
    std::cout << "{\"name\": " << Quoted(name)
              << ", \"label\": " << Quoted(label) << ", \"containers\": ["
              << containers << "], \"timed\": " << timed
              << ", \"counted\": " << JsonList(counted)
              << ", \"quick\": " << JsonList(quick) << "}\n";
  }
};

}  // namespace

int main() {
  Lister lister;
  workloads::each_workload(lister);
  return std::cout.flush() && !lister.faulty ? 0 : 1;
}
