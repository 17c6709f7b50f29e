// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_CHAIN_HPP_
#define CIRCULAR_LIST_CHAIN_HPP_

// The scratch state of List's operations and sorts: chains of cells outside
// any ring, and the guard that puts things right when a step throws. A cell
// is anything with the pointers `next` and `prev` to cells of its own type.

#include "config.hpp"  // CIRCULAR_LIST_CONSTEXPR

namespace circular_list::detail {

// Cells outside any ring, first to last, each linked to the one after it
// by next: new cells waiting to be linked in, cells unlinked and waiting
// to be released, runs being merged. The last cell's next is not part of
// the chain and may point anywhere; first is null when it holds none.
//
// A chain that is built cell by cell starts at a head cell on the stack,
// {&head, &head}, so that every cell is appended after another one and
// needs no test for the first; the chain's cells then run from head.next.
// Where each cell's next is nulled as it comes, what a clean-up must
// release is head.next on, up to the null: it needs only the head.
template <typename Cell>
struct Chain {
  Cell* first = nullptr;
  Cell* last = nullptr;

  // Adds head..tail, themselves linked by next, at the end.
  CIRCULAR_LIST_CONSTEXPR void append(Cell* head, Cell* tail) noexcept {
    if (first == nullptr) {
      first = head;
    } else {
      last->next = head;
    }
    last = tail;
  }
  CIRCULAR_LIST_CONSTEXPR void append(Cell* cell) noexcept {
    append(cell, cell);
  }
  CIRCULAR_LIST_CONSTEXPR void append(const Chain& other) noexcept {
    if (other.first != nullptr) {
      append(other.first, other.last);
    }
  }
};

// Runs clean_up when it goes out of scope, unless dismissed first: what
// puts things right when an allocation or a caller's function throws.
template <typename CleanUp>
class Guard {
 public:
  CIRCULAR_LIST_CONSTEXPR explicit Guard(CleanUp clean_up) noexcept
      : clean_up_(clean_up) {}
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  CIRCULAR_LIST_CONSTEXPR ~Guard() {
    if (armed_) {
      clean_up_();
    }
  }
  CIRCULAR_LIST_CONSTEXPR void dismiss() noexcept { armed_ = false; }

 private:
  CleanUp clean_up_;
  bool armed_ = true;
};

}  // namespace circular_list::detail

#endif  // CIRCULAR_LIST_CHAIN_HPP_
