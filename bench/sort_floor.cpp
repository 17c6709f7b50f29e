// SPDX-License-Identifier: MIT
// One figure of sort() against the memory floor: the milliseconds that one
// sort of n random values takes, or the floor's one walk and relink, in a
// process of its own (bench/sort_floor.py runs them in turn).
//
//     sort_floor list|list_no_array|std_list|floor built|scattered N
//
// built: the cells lie in memory in list order, as just built. scattered:
// the list was sorted on other random values first, and new random values
// written into it, so that its cells lie in no order. The floor is what
// any sort of a linked list must do: one walk of the cells in list order,
// and every cell's two links written once in sorted order; its ring is of
// List's own cells (circular_list::detail::Node), allocated alike, and
// scattered by linking them in a random order. list_no_array is a List
// whose allocator gives cells but refuses sort() its temporary array, as
// when memory is short.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <vector>

#include <circular_list/list.hpp>

namespace {

using Values = std::vector<std::int32_t>;

Values Random(std::size_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  Values values(n);
  std::generate(values.begin(), values.end(),
                [&random] { return static_cast<std::int32_t>(random()); });
  return values;
}

// Keeps the compiler from dropping what computed `object`.
void Escape(const void* object) { asm volatile("" : : "g"(object) : "memory"); }

template <typename F>
double Milliseconds(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  const auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

// A list of the standard library's or of ours, built and scattered as the
// figure asks, then sorted.
template <typename Sequence>
double Sort(std::size_t n, bool scattered) {
  const Values values = Random(n, 1);
  Sequence sequence(values.begin(), values.end());
  if (scattered) {
    sequence.sort();
    const Values fresh = Random(n, 2);
    std::copy(fresh.begin(), fresh.end(), sequence.begin());
  }
  const double ms = Milliseconds([&sequence] { sequence.sort(); });
  Escape(&sequence);
  return ms;
}

// std::allocator, but for any block of more than one object: the cells are
// had, sort()'s array is not.
template <typename T>
struct CellsOnly : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = CellsOnly<U>;
  };
  CellsOnly() = default;
  template <typename U>
  explicit CellsOnly(const CellsOnly<U>& /*other*/) noexcept {}
  T* allocate(std::size_t n) {
    if (n > 1) {
      throw std::bad_alloc();
    }
    return std::allocator<T>::allocate(n);
  }
};

using Cell = circular_list::detail::Node<std::int32_t>;

// Links `order`'s cells into the ring of `sentinel`, in that order, each
// link written once.
void Link(Cell* sentinel, const std::vector<Cell*>& order) {
  Cell* before = sentinel;
  for (Cell* const cell : order) {
    before->next = cell;
    cell->prev = before;
    before = cell;
  }
  before->next = sentinel;
  sentinel->prev = before;
}

double Floor(std::size_t n, bool scattered) {
  const Values values = Random(n, scattered ? 2 : 1);
  auto* const sentinel = new Cell;
  std::vector<Cell*> cells(n);
  for (std::size_t i = 0; i < n; ++i) {
    cells[i] = new Cell;
    cells[i]->value = values[i];
  }
  // The list order: memory order, or a random one.
  std::vector<Cell*> order = cells;
  if (scattered) {
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
  }
  Link(sentinel, order);
  std::vector<Cell*> sorted = order;
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const Cell* a, const Cell* b) { return a->value < b->value; });
  std::int64_t sum = 0;
  const double ms = Milliseconds([&] {
    for (const Cell* cell = sentinel->next; cell != sentinel;
         cell = cell->next) {
      sum += cell->value;
    }
    Link(sentinel, sorted);
  });
  Escape(&sum);
  Escape(sentinel);
  for (Cell* const cell : cells) {
    delete cell;
  }
  delete sentinel;
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs(
        "usage: sort_floor list|list_no_array|std_list|floor built|scattered "
        "N\n",
        stderr);
    return 2;
  }
  const bool scattered = std::strcmp(argv[2], "scattered") == 0;
  const auto n = static_cast<std::size_t>(std::strtoull(argv[3], nullptr, 10));
  double ms = 0;
  if (std::strcmp(argv[1], "list") == 0) {
    ms = Sort<circular_list::List>(n, scattered);
  } else if (std::strcmp(argv[1], "list_no_array") == 0) {
    ms = Sort<circular_list::BasicList<std::int32_t, CellsOnly<std::int32_t>>>(
        n, scattered);
  } else if (std::strcmp(argv[1], "std_list") == 0) {
    ms = Sort<std::list<std::int32_t>>(n, scattered);
  } else if (std::strcmp(argv[1], "floor") == 0) {
    ms = Floor(n, scattered);
  } else {
    std::fputs("sort_floor: no such figure\n", stderr);
    return 2;
  }
  std::printf("%.3f\n", ms);
  return 0;
}
