// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_RING_HPP_
#define CIRCULAR_LIST_RING_HPP_

// The ring under List: its iterator, and every change made to a ring, from
// making and releasing cells to linking, unlinking and moving them. A cell
// is anything with a `value` and the pointers `next` and `prev` to cells of
// its own type; a ring is closed by its sentinel, a cell that holds no
// element.

#include <cstddef>      // std::ptrdiff_t, std::size_t
#include <iterator>     // std::bidirectional_iterator_tag
#include <type_traits>  // std::conditional_t, std::enable_if_t
#include <utility>      // std::forward, std::move

#include "chain.hpp"   // Chain, Guard
#include "config.hpp"  // CIRCULAR_LIST_CONSTEXPR

namespace circular_list::detail {

template <typename Cell>
struct Ring;

// Walks the ring in either direction; end() is the sentinel. An iterator
// reads and writes its element, a const_iterator (kConst) only reads it,
// and an iterator converts to a const_iterator.
template <typename Cell, bool kConst>
class Iterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = decltype(Cell::value);
  using difference_type = std::ptrdiff_t;
  using pointer = std::conditional_t<kConst, const value_type*, value_type*>;
  using reference = std::conditional_t<kConst, const value_type&, value_type&>;

  // A value-initialised iterator belongs to no list; any two compare equal.
  Iterator() noexcept = default;

  template <bool kTo, std::enable_if_t<kTo && !kConst, int> = 0>
  CIRCULAR_LIST_CONSTEXPR operator Iterator<Cell, kTo>() const noexcept {
    return Iterator<Cell, kTo>(cell_);
  }

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR reference operator*() const noexcept {
    return cell_->value;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR pointer operator->() const noexcept {
    return &cell_->value;
  }

  CIRCULAR_LIST_CONSTEXPR Iterator& operator++() noexcept {
    cell_ = cell_->next;
    return *this;
  }
  CIRCULAR_LIST_CONSTEXPR Iterator operator++(int) noexcept {
    const Iterator before = *this;
    ++*this;
    return before;
  }
  CIRCULAR_LIST_CONSTEXPR Iterator& operator--() noexcept {
    cell_ = cell_->prev;
    return *this;
  }
  CIRCULAR_LIST_CONSTEXPR Iterator operator--(int) noexcept {
    const Iterator before = *this;
    --*this;
    return before;
  }

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator==(
      Iterator a, Iterator b) noexcept {
    return a.cell_ == b.cell_;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator!=(
      Iterator a, Iterator b) noexcept {
    return a.cell_ != b.cell_;
  }

 private:
  friend struct Ring<Cell>;
  friend class Iterator<Cell, !kConst>;
  CIRCULAR_LIST_CONSTEXPR explicit Iterator(Cell* cell) noexcept
      : cell_(cell) {}

  Cell* cell_ = nullptr;
};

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
    before->next = sentinel;
    sentinel->prev = before;
    return;
  }
  before->next = rest.first;
  rest.last->next = sentinel;
  link_prevs(before, rest.first, sentinel);
}

// The operations on rings of Cell. Ranges of cells are half open, [first,
// last), following next; last may be the sentinel. Ranges of values are
// an iterator and an end of any type (a range's sentinel).
template <typename Cell>
struct Ring {
  using Value = decltype(Cell::value);
  using iterator = Iterator<Cell, false>;
  using const_iterator = Iterator<Cell, true>;

  // The iterator at a cell, and the cell an iterator is at.
  [[nodiscard]] static CIRCULAR_LIST_CONSTEXPR iterator
  at(Cell* cell) noexcept {
    return iterator(cell);
  }
  [[nodiscard]] static CIRCULAR_LIST_CONSTEXPR Cell* cell_of(
      const_iterator it) noexcept {
    return it.cell_;
  }

  // The range of n copies of one value.
  class Repeat {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = const Value*;
    using reference = const Value&;

    CIRCULAR_LIST_CONSTEXPR Repeat(const Value& value, std::size_t n) noexcept
        : value_(&value), left_(n) {}
    CIRCULAR_LIST_CONSTEXPR reference operator*() const noexcept {
      return *value_;
    }
    CIRCULAR_LIST_CONSTEXPR Repeat& operator++() noexcept {
      --left_;
      return *this;
    }
    CIRCULAR_LIST_CONSTEXPR friend bool operator==(const Repeat& a,
                                                   const Repeat& b) noexcept {
      return a.left_ == b.left_;
    }
    CIRCULAR_LIST_CONSTEXPR friend bool operator!=(const Repeat& a,
                                                   const Repeat& b) noexcept {
      return a.left_ != b.left_;
    }

   private:
    const Value* value_;
    std::size_t left_;
  };

  // A cell holding the value made of args, with null links; the value is
  // read once the allocation has succeeded.
  template <typename... Args>
  static CIRCULAR_LIST_CONSTEXPR Cell* new_cell(Args&&... args) {
    return new Cell{Value(std::forward<Args>(args)...), nullptr, nullptr};
  }

  // The sentinel of an empty ring: a cell holding 0, linked to itself.
  static CIRCULAR_LIST_CONSTEXPR Cell* new_sentinel() {
    Cell* const sentinel = new Cell{0, nullptr, nullptr};
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
    return sentinel;
  }

  // Releases the cells of [first, last); they are in no ring, or in one
  // that is going.
  static CIRCULAR_LIST_CONSTEXPR void release(Cell* first,
                                              const Cell* last) noexcept {
    while (first != last) {
      Cell* const following = first->next;
      delete first;
      first = following;
    }
  }

  // Allocates one cell for each value of [first, last), chained in order
  // with their prev links set, the first one's to the chain's stack head
  // until linking the chain in sets it. On failure it releases what it
  // made.
  template <typename It, typename Sent>
  static CIRCULAR_LIST_CONSTEXPR Chain<Cell> make_chain(It first, Sent last) {
    Cell head{0, nullptr, nullptr};
    Chain<Cell> chain{&head, &head};
    Guard release_made([&head] { release(head.next, nullptr); });
    for (; first != last; ++first) {
      Cell* const cell = new_cell(*first);
      cell->prev = chain.last;
      chain.append(cell);
    }
    release_made.dismiss();
    return head.next != nullptr ? Chain<Cell>{head.next, chain.last}
                                : Chain<Cell>{};
  }

  // The two steps every other change of a ring is made of: link() puts the
  // cells of chain in between before and after, which are neighbours, and
  // join() makes before and after neighbours, cutting out what lay between
  // them; the cells cut out keep their own links.
  static CIRCULAR_LIST_CONSTEXPR void link(Cell* before,
                                           const Chain<Cell>& chain,
                                           Cell* after) noexcept {
    chain.last->next = after;
    after->prev = chain.last;
    before->next = chain.first;
    chain.first->prev = before;
  }
  static CIRCULAR_LIST_CONSTEXPR void join(Cell* before, Cell* after) noexcept {
    before->next = after;
    after->prev = before;
  }

  // Links a chain from make_chain(), whose prev links are set, in before
  // pos.
  static CIRCULAR_LIST_CONSTEXPR void link_before(
      Cell* pos, const Chain<Cell>& chain) noexcept {
    if (chain.first != nullptr) {
      link(pos->prev, chain, pos);
    }
  }

  // Moves [first, last), which is not empty, from whatever ring holds it
  // to just before pos.
  static CIRCULAR_LIST_CONSTEXPR void transfer(Cell* pos, Cell* first,
                                               Cell* last) noexcept {
    const Chain<Cell> moved{first, last->prev};
    join(first->prev, last);
    link(pos->prev, moved, pos);
  }

  // Unlinks cell and releases it. Its links are nulled first, so that in
  // an unoptimised build an iterator left on it fails at once instead of
  // leading back into the ring; an optimiser may remove the two stores to
  // a block about to be released, and using such an iterator is undefined
  // either way.
  static CIRCULAR_LIST_CONSTEXPR void drop(Cell* before, Cell* cell,
                                           Cell* after) noexcept {
    join(before, after);
    cell->next = nullptr;
    cell->prev = nullptr;
    delete cell;
  }

  // Unlinks and releases [first, last).
  static CIRCULAR_LIST_CONSTEXPR void erase(Cell* first, Cell* last) noexcept {
    if (first != last) {
      join(first->prev, last);
      release(first, last);
    }
  }

  // Links new cells for the values of [first, last) in before pos, all or
  // none; returns the first of them, or pos when there is none.
  template <typename It, typename Sent>
  static CIRCULAR_LIST_CONSTEXPR Cell* insert(Cell* pos, It first, Sent last) {
    const Chain<Cell> chain = make_chain(std::move(first), last);
    link_before(pos, chain);
    return chain.first != nullptr ? chain.first : pos;
  }

  // Makes the elements of the ring closed by `sentinel` the values of
  // [first, last). A range that can be read twice (kMultipass) overwrites
  // the values of the cells the ring has.
  template <bool kMultipass, typename It, typename Sent>
  static CIRCULAR_LIST_CONSTEXPR void assign(Cell* sentinel, It first,
                                             Sent last) {
    if constexpr (kMultipass) {
      // The cells for what the ring lacks are made before any value is
      // overwritten, so that a failed allocation changes nothing; they are
      // released (the last one's next is null) should the overwriting throw.
      Cell* stop = sentinel->next;
      It rest = first;
      for (; stop != sentinel && rest != last; ++rest) {
        stop = stop->next;
      }
      const Chain<Cell> extra = make_chain(rest, last);
      Guard release_extra([&extra] { release(extra.first, nullptr); });
      for (Cell* cell = sentinel->next; cell != stop;
           cell = cell->next, ++first) {
        cell->value = Value(*first);
      }
      release_extra.dismiss();
      erase(stop, sentinel);
      link_before(sentinel, extra);
    } else {
      // A single pass: every new value is read into a new cell first.
      const Chain<Cell> fresh = make_chain(std::move(first), last);
      erase(sentinel->next, sentinel);
      link_before(sentinel, fresh);
    }
  }

  // Unlinks every cell from `first` on, up to `sentinel`, for which
  // doomed(cell) holds, and releases them once the walk is over, or when
  // doomed throws. Returns how many it unlinked.
  template <typename Doomed>
  static CIRCULAR_LIST_CONSTEXPR std::size_t remove(Cell* sentinel, Cell* first,
                                                    Doomed doomed) {
    Cell head{0, nullptr, nullptr};
    Chain<Cell> unlinked{&head, &head};
    const Guard release_unlinked([&head] { release(head.next, nullptr); });
    std::size_t removed = 0;
    for (Cell* cell = first; cell != sentinel;) {
      Cell* const following = cell->next;
      if (doomed(cell)) {
        join(cell->prev, following);
        cell->next = nullptr;
        unlinked.append(cell);
        ++removed;
      }
      cell = following;
    }
    return removed;
  }

  // Moves the cells of the ring closed by `from` into the ring closed by
  // `sentinel`, both sorted by comp, in order, those of `sentinel`'s ring
  // first among equivalent ones. At most n + m - 1 comparisons.
  //
  // Each comparison places one cell: a run of from's cells that orders
  // before `here` moves in front of it, and the cell of from that ended the
  // run does not order before `here`, which is therefore placed without
  // being compared again.
  template <typename Compare>
  static CIRCULAR_LIST_CONSTEXPR void merge(Cell* sentinel, Cell* from,
                                            Compare& comp) {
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

  // Reverses the ring closed by `sentinel`.
  static CIRCULAR_LIST_CONSTEXPR void reverse(Cell* sentinel) noexcept {
    Cell* cell = sentinel;
    do {
      Cell* const following = cell->next;
      cell->next = cell->prev;
      cell->prev = following;
      cell = following;
    } while (cell != sentinel);
  }
};

}  // namespace circular_list::detail

#endif  // CIRCULAR_LIST_RING_HPP_
