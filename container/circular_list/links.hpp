// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_LINKS_HPP_
#define CIRCULAR_LIST_LINKS_HPP_

// The link algorithms under every list and every sort: they relink cells
// and allocate nothing. A cell is anything with the pointers `next` and
// `prev` to cells of its own type (and, for merge(), a `value`); a ring is
// closed by its sentinel, a cell that holds no element. Ranges of cells are
// half open, [first, last), following next; last may be the sentinel.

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

// The two steps every other change of a ring is made of: link() puts the
// cells of chain, which is not empty, in between before and after, which
// are neighbours, and join() makes before and after neighbours, cutting
// out what lay between them; the cells cut out keep their own links.
template <typename Cell>
CIRCULAR_LIST_CONSTEXPR void link(Cell* before, const Chain<Cell>& chain,
                                  Cell* after) noexcept {
  chain.last->next = after;
  after->prev = chain.last;
  before->next = chain.first;
  chain.first->prev = before;
}
template <typename Cell>
CIRCULAR_LIST_CONSTEXPR void join(Cell* before, Cell* after) noexcept {
  before->next = after;
  after->prev = before;
}

// Links a chain whose prev links are set, if it holds any cell, in before
// pos.
template <typename Cell>
CIRCULAR_LIST_CONSTEXPR void link_before(Cell* pos,
                                         const Chain<Cell>& chain) noexcept {
  if (chain.first != nullptr) {
    link(pos->prev, chain, pos);
  }
}

// Moves [first, last), which is not empty, from whatever ring holds it to
// just before pos.
template <typename Cell>
CIRCULAR_LIST_CONSTEXPR void transfer(Cell* pos, Cell* first,
                                      Cell* last) noexcept {
  const Chain<Cell> moved{first, last->prev};
  join(first->prev, last);
  link(pos->prev, moved, pos);
}

// Sets the prev link of every cell from `from` on, following next, to the
// cell before it, `before` for the first; and stop's, which ends the walk,
// to the last cell walked.
template <typename Cell>
CIRCULAR_LIST_CONSTEXPR void link_prevs(Cell* before, Cell* from,
                                        Cell* stop) noexcept {
  for (Cell* cell = from; cell != stop; cell = cell->next) {
    cell->prev = before;
    before = cell;
  }
  stop->prev = before;
}

// Links the cells of `rest`, after the cell `before`, into the ring closed
// by `sentinel` as its last cells, setting every prev link on the way.
template <typename Cell>
CIRCULAR_LIST_CONSTEXPR void close_ring(Cell* sentinel, Cell* before,
                                        const Chain<Cell>& rest) noexcept {
  if (rest.first == nullptr) {
    join(before, sentinel);
    return;
  }
  before->next = rest.first;
  rest.last->next = sentinel;
  link_prevs(before, rest.first, sentinel);
}

// Reverses the ring closed by `sentinel`.
template <typename Cell>
CIRCULAR_LIST_CONSTEXPR void reverse(Cell* sentinel) noexcept {
  Cell* cell = sentinel;
  do {
    Cell* const following = cell->next;
    cell->next = cell->prev;
    cell->prev = following;
    cell = following;
  } while (cell != sentinel);
}

// Moves the cells of the ring closed by `from`, which holds one or more,
// into the ring closed by `sentinel`, both sorted by comp, in order, those
// of `sentinel`'s ring first among equivalent ones. At most n + m - 1
// comparisons. If comp throws, both rings are sound and sorted, and
// `sentinel`'s holds the cells of from's placed so far.
//
// Each comparison places one cell: a run of from's cells that orders
// before `here` moves in front of it, and the cell of from that ended the
// run does not order before `here`, which is therefore placed without
// being compared again.
template <typename Cell, typename Compare>
CIRCULAR_LIST_CONSTEXPR void merge(Cell* sentinel, Cell* from, Compare& comp) {
  for (Cell* here = sentinel->next; here != sentinel; here = here->next) {
    Cell* const first = from->next;
    if (comp(first->value, here->value)) {
      Cell* last = first->next;
      while (last != from && comp(last->value, here->value)) {
        last = last->next;
      }
      transfer(here, first, last);
      if (from->next == from) {
        return;
      }
    }
  }
  transfer(sentinel, from->next, from);
}

}  // namespace circular_list::detail

#endif  // CIRCULAR_LIST_LINKS_HPP_
