#ifndef BENCH_WORKLOADS_HPP_
#define BENCH_WORKLOADS_HPP_

// The measured loops, shared by the timing benchmark (list_bench) and the
// instruction counter (list_count) so that both measure the same code.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <list>
#include <vector>

#include "container/list.hpp"

namespace workloads {

// Makes the compiler assume `p` is read and memory written, so that neither
// an allocation nor a load through it can be optimised away.
inline void escape(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

// A cell of List's size and layout, allocated with plain new and delete.
struct Cell {
  std::int32_t value;
  Cell* next;
  Cell* prev;
};

// The floor for a cycle, a stack of bare cells: the least that one
// allocation per element allows.
struct Floor {};

// Allocates `depth` cells, each chained to the one before through its own
// next field, then releases them newest first, the order in which pop_back
// releases cells. It keeps no other record of them and links nothing else.
inline void cycle(Floor& /*floor*/, std::int32_t depth) {
  Cell* top = nullptr;
  for (std::int32_t i = 0; i < depth; ++i) {
    top = new Cell{i, top, nullptr};
  }
  escape(top);
  while (top != nullptr) {
    Cell* const below = top->next;
    delete top;
    top = below;
  }
}

// Grows an empty list to `depth` elements with push_back, then empties it
// again with pop_back.
template <typename Sequence>
inline void cycle(Sequence& list, std::int32_t depth) {
  for (std::int32_t i = 0; i < depth; ++i) {
    list.push_back(i);
  }
  escape(&list);
  for (std::int32_t i = 0; i < depth; ++i) {
    list.pop_back();
  }
}

// A list's whole life: constructs an empty Sequence, pushes `depth`
// elements, pops them all and destroys it.
template <typename Sequence>
inline void life(std::int32_t depth) {
  Sequence list;
  escape(&list);
  cycle(list, depth);
}

// Reads the last element and writes it back incremented, `times` times.
template <typename Sequence>
inline void back_read_write(Sequence& list, std::int64_t times) {
  for (std::int64_t i = 0; i < times; ++i) {
    escape(&list);
    list.back() = list.back() + 1;
  }
}

// Appends `values` to `sequence` with push_back.
template <typename Sequence>
void fill(Sequence& sequence, const std::vector<std::int32_t>& values) {
  std::copy(values.begin(), values.end(), std::back_inserter(sequence));
}

// What List::print writes, written straight from `values`.
inline void print_directly(const std::vector<std::int32_t>& values) {
  for (const std::int32_t value : values) {
    std::cout << value << ' ';
  }
  std::cout << std::endl;
}

// The values a print workload of n elements prints: spread over the whole
// range, so the digits vary as real data's would.
inline std::vector<std::int32_t> print_values(std::int32_t n) {
  std::vector<std::int32_t> values;
  values.reserve(static_cast<std::size_t>(n));
  std::uint32_t state = 12345;
  for (std::int32_t i = 0; i < n; ++i) {
    state = state * 1664525U + 1013904223U;
    values.push_back(static_cast<std::int32_t>(state));
  }
  return values;
}

}  // namespace workloads

#endif  // BENCH_WORKLOADS_HPP_
