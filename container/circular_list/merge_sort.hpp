// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_MERGE_SORT_HPP_
#define CIRCULAR_LIST_MERGE_SORT_HPP_

// The merge sort of sort(comp), and of sort() where it does not sort by
// digits: a stable, bottom-up merge of the cells of a ring, by any order. A
// cell is anything with a `value` and the pointers `next` and `prev`.

#include <climits>      // CHAR_BIT
#include <cstddef>      // std::size_t
#include <type_traits>  // std::void_t
#include <utility>      // std::declval

#include "cells.hpp"   // Guard
#include "config.hpp"  // CIRCULAR_LIST_CONSTEXPR
#include "links.hpp"   // Chain, close_ring

namespace circular_list::detail {

// Whether < of T cannot throw; false where T has none.
template <typename T, typename = void>
inline constexpr bool kNothrowLess = false;
template <typename T>
inline constexpr bool
    kNothrowLess<T, std::void_t<decltype(std::declval<const T&>() <
                                         std::declval<const T&>())>> =
        noexcept(bool(std::declval<const T&>() < std::declval<const T&>()));

// The order of sort() and merge() without one.
struct Less {
  template <typename T>
  CIRCULAR_LIST_CONSTEXPR bool operator()(const T& a, const T& b) const
      noexcept(noexcept(bool(a < b))) {
    return a < b;
  }
};

// The general case of merge_runs: both runs are walked, cell by cell. The
// result is headed by a cell on the stack, so that every cell taken is
// linked after another one.
template <bool kClosesRing, typename Cell, typename Compare>
CIRCULAR_LIST_CONSTEXPR inline void merge_cells(Chain<Cell>& into,
                                                Chain<Cell>& from,
                                                Compare& comp, Cell* sentinel) {
  Cell* a = into.first;
  Cell* b = from.first;
  Cell* const a_last = into.last;
  Cell* const b_last = from.last;
  Cell head{};
  Chain<Cell> merged{&head, &head};
  Cell* before =
      sentinel;  // the cell the next one follows, when closing a ring
  const auto take = [&](Cell* cell) {
    if constexpr (kClosesRing) {
      cell->prev = before;
      before = cell;
    }
    merged.append(cell);
  };
  // Until a run is used up, every cell is in merged or in what is left of a
  // run; should comp throw, they go back into into.
  Guard keep([&] {
    merged.first = head.next;
    merged.append(a, a_last);
    merged.append(b, b_last);
    into = merged;
    from = Chain<Cell>{};
  });
  Chain<Cell> rest;  // what is left of the other run once one is used up
  for (;;) {
    if (comp(b->value, a->value)) {
      take(b);
      if (b == b_last) {
        rest = Chain<Cell>{a, a_last};
        break;
      }
      b = b->next;
    } else {
      take(a);
      if (a == a_last) {
        rest = Chain<Cell>{b, b_last};
        break;
      }
      a = a->next;
    }
  }
  keep.dismiss();
  merged.first = head.next;
  if constexpr (kClosesRing) {
    sentinel->next = merged.first;
    close_ring(sentinel, before, rest);
  }
  merged.append(rest);
  into = merged;
}

// Merges the sorted run from, which is not empty, into the sorted run into,
// stably, with into's cells first among equals; from is left empty. Where
// kClosesRing, it also sets every prev link and closes the ring of
// `sentinel` around the result. If comp throws, every cell of both is
// still in one of the two, in no particular order.
template <bool kClosesRing, typename Cell, typename Compare>
CIRCULAR_LIST_CONSTEXPR inline void merge_runs(Chain<Cell>& into,
                                               Chain<Cell>& from, Compare& comp,
                                               Cell* sentinel) {
  if (into.first == nullptr || !comp(from.first->value, into.last->value)) {
    // Nothing in from orders before the end of into: from follows it.
    into.append(from);
  } else if (comp(from.last->value, into.first->value)) {
    // All of from orders before all of into.
    from.append(into);
    into = from;
  } else {
    merge_cells<kClosesRing>(into, from, comp, sentinel);
    from = Chain<Cell>{};
    return;
  }
  from = Chain<Cell>{};
  if constexpr (kClosesRing) {
    close_ring(sentinel, sentinel, into);
  }
}

// Sorts the ring of `sentinel`, which holds two cells or more, stably by
// comp: O(n log n) comparisons, n - 1 on a ring already in order. If comp
// throws, every cell is still in the ring, in an unspecified order.
//
// The ring is opened into a chain; runs[i] holds a sorted run of 2^i cells,
// or nothing, and every cell taken from the chain but the last is merged up
// through them as a carry through the digits of a binary counter. The last
// cell is then merged with every run in turn, and the last of those merges,
// which takes in every cell, also sets the prev links and closes the ring.
template <typename Cell, typename Compare>
CIRCULAR_LIST_CONSTEXPR void merge_sort(Cell* sentinel, Compare& comp) {
  Chain<Cell> rest{sentinel->next, sentinel->prev};  // the cells not yet taken
  constexpr std::size_t kRuns = sizeof(std::size_t) * CHAR_BIT;
  Chain<Cell> runs[kRuns] = {};
  std::size_t used = 0;  // runs[used] and above hold nothing
  Chain<Cell> carry;
  // Should comp throw, every cell is in a run, in the carry or in the rest:
  // they are chained together and closed into the ring again.
  Guard restore([&] {
    Chain<Cell> all;
    for (std::size_t i = 0; i < used; ++i) {
      all.append(runs[i]);
    }
    all.append(carry);
    all.append(rest);
    close_ring(sentinel, sentinel, all);
  });
  while (rest.first != rest.last) {
    carry = Chain<Cell>{rest.first, rest.first};
    rest.first = rest.first->next;
    std::size_t i = 0;
    for (; runs[i].first != nullptr; ++i) {
      merge_runs<false>(runs[i], carry, comp, sentinel);
      carry = runs[i];
      runs[i] = Chain<Cell>{};
    }
    runs[i] = carry;
    used = i + 1 > used ? i + 1 : used;
  }
  carry = rest;
  rest = Chain<Cell>{};
  // Older runs hold earlier cells: each is merged in front of the rest.
  // The oldest, runs[used - 1], is never empty.
  for (std::size_t i = 0; i + 1 < used; ++i) {
    merge_runs<false>(runs[i], carry, comp, sentinel);
    carry = runs[i];
    runs[i] = Chain<Cell>{};
  }
  merge_runs<true>(runs[used - 1], carry, comp, sentinel);
  restore.dismiss();
}

}  // namespace circular_list::detail

#endif  // CIRCULAR_LIST_MERGE_SORT_HPP_
