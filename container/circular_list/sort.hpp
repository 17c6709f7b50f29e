// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_SORT_HPP_
#define CIRCULAR_LIST_SORT_HPP_

// sort(): the one entrance to every way a list is sorted without an order
// of the caller's. Values of an integer type are sorted by their digits,
// after a walk that finds what is in order already; any other values by
// the merge sort, by <. Every way is stable and relinks cells, copying no
// value. A cell is anything with a `value` and the pointers `next` and
// `prev`.

#include <cstddef>      // std::size_t
#include <type_traits>  // std::is_integral_v, std::is_same_v

#include "config.hpp"      // CIRCULAR_LIST_CONSTEXPR
#include "links.hpp"       // Chain, link_prevs
#include "merge_sort.hpp"  // merge_sort, merge_runs, Less, kNothrowLess
#include "radix_sort.hpp"  // RadixSort

namespace circular_list::detail {

// Whether sort() sorts values of T by their digits: the integer types of
// 8 to 64 bits, signed or not, but bool.
template <typename T>
inline constexpr bool kSortsByDigits =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 8;

// Whether sort() of values of T cannot throw.
template <typename T>
inline constexpr bool kSortCannotThrow = kSortsByDigits<T> || kNothrowLess<T>;

// The sort of integers, and every threshold it goes by. Below kRadixFrom
// cells it is the merge sort. From there one walk from the front splits
// the ring into a run in order, the kept cells, a side chain of the cells
// that broke it, and the rest, not walked:
//
// - Cells that are not ascending from the first one on are taken in
//   reverse, each run of equal values in its own order, which sorts them
//   stably: a ring in reverse order needs nothing more.
// - From there, each cell not less than the last one kept is kept, and
//   each smaller one goes to the side chain. The walk gives up as soon as
//   the side chain holds more than kSideCellsFree cells plus one for every
//   kWalkedPerSideCell walked, so that values in no order cost a few cells
//   of it.
//
// A kept cell equal to a side cell came before it, as did every walked
// cell before the rest: kept ++ side ++ rest holds equal values in the
// order the ring held them, and sorting it stably sorts the ring stably.
// Where the kept run is a kKeptShare-th of the ring or more, only side ++
// rest is sorted (the same way once more, in a ring of its own), and merged
// into the kept run, kept cells first among equals. Else the radix sort
// sorts it all (radix_sort.hpp): by relinking cells digit by digit, with
// several walkers at once from kFourWalkersFrom cells on; or, once its
// first pass has dealt kAsksForArrayAfter cells without meeting itself and
// found kBufferedFrom cells or more, through a temporary array, where one
// can be had.
template <typename Cell>
class DigitSort {
 public:
  static constexpr std::size_t kRadixFrom = 512;
  static constexpr std::size_t kSideCellsFree = 4;
  static constexpr std::size_t kWalkedPerSideCell = 16;
  static constexpr std::size_t kKeptShare = 4;
  static constexpr std::size_t kFourWalkersFrom = 8192;
  static constexpr std::size_t kAsksForArrayAfter = std::size_t{1} << 16;
  static constexpr std::size_t kBufferedFrom = std::size_t{1} << 18;

  // Sorts the ring of `sentinel`; memory gives the temporary array.
  template <typename Memory>
  static CIRCULAR_LIST_CONSTEXPR void sort(Cell* sentinel,
                                           Memory& memory) noexcept {
    const Cell* cell = sentinel->next;
    for (std::size_t n = 0; n < kRadixFrom; n += 2) {
      if (cell == sentinel || cell->next == sentinel) {
        if (sentinel->next != sentinel && sentinel->next->next != sentinel) {
          Less less;
          merge_sort(sentinel, less);
        }
        return;
      }
      cell = cell->next->next;
    }
    DigitSort(sentinel, true).run(memory);
  }

 private:
  // A ring of kRadixFrom cells or more; may_merge says whether the kept
  // run may be merged with the rest sorted apart, or the radix sort must
  // take everything.
  CIRCULAR_LIST_CONSTEXPR DigitSort(Cell* sentinel, bool may_merge) noexcept
      : sentinel_(sentinel), may_merge_(may_merge) {}

  template <typename Memory>
  CIRCULAR_LIST_CONSTEXPR void run(Memory& memory) noexcept {
    take_descending();
    keep_ascending();
    if (rest_ == sentinel_ && side_.first == nullptr) {
      return;  // in order now, and the ring whole
    }
    if (may_merge_ && (rest_ == sentinel_ || rest_is_short())) {
      merge_with_rest(memory);
    } else {
      radix_sort_all(memory);
    }
  }

  // Takes the cells from the first on while none is greater than the one
  // before it, each in front of the kept run, but each equal to the one
  // before it after that one, so that equal values keep their order. The
  // links of both kinds are set as it goes: the ring is whole again after
  // it.
  CIRCULAR_LIST_CONSTEXPR void take_descending() noexcept {
    Cell* const sentinel = sentinel_;
    Cell* const head = sentinel->next;
    kept_ = Chain<Cell>{head, head};
    kept_count_ = 1;
    Cell* cell = head->next;
    Cell* tie = head;  // the last cell of the kept run's first value
    while (cell != sentinel && !(kept_.first->value < cell->value)) {
      Cell* const following = cell->next;
      if (cell->value < kept_.first->value) {
        cell->next = kept_.first;
        kept_.first->prev = cell;
        kept_.first = cell;
      } else {
        if (tie == kept_.last) {
          kept_.last = cell;
        } else {
          cell->next = tie->next;
          tie->next->prev = cell;
        }
        tie->next = cell;
        cell->prev = tie;
      }
      tie = cell;
      ++kept_count_;
      cell = following;
    }
    sentinel->next = kept_.first;
    kept_.first->prev = sentinel;
    kept_.last->next = cell;
    cell->prev = kept_.last;
  }

  // Walks on from the kept run: keeps each cell not less than the last one
  // kept, unlinking each smaller one into the side chain, until the ring
  // ends or the side chain is too long. Leaves the last kept cell linked to
  // the first cell not walked.
  CIRCULAR_LIST_CONSTEXPR void keep_ascending() noexcept {
    Cell* const sentinel = sentinel_;
    Cell* last = kept_.last;
    std::size_t kept = kept_count_;
    std::size_t aside = 0;
    for (Cell* cell = last->next; cell != sentinel; cell = last->next) {
      if (cell->value < last->value) {
        last->next = cell->next;
        side_.append(cell);
        ++aside;
        if (aside > kSideCellsFree &&
            kWalkedPerSideCell * (aside - kSideCellsFree) > kept + aside) {
          break;
        }
      } else {
        last = cell;
        ++kept;
      }
    }
    kept_.last = last;
    rest_ = last->next;
    kept_count_ = kept;
    side_count_ = aside;
  }

  // Whether the kept cells make a kKeptShare-th of the ring or more;
  // counts the cells not walked if so. The count stops once it is past
  // what that allows, and is made at all only for a kept run that could
  // make that share of kRadixFrom cells.
  CIRCULAR_LIST_CONSTEXPR bool rest_is_short() noexcept {
    if (kKeptShare * kept_count_ < kRadixFrom) {
      return false;
    }
    const std::size_t most = (kKeptShare - 1) * kept_count_;
    std::size_t count = 0;
    for (const Cell* cell = rest_; cell != sentinel_; cell = cell->next) {
      if (++count > most) {
        return false;
      }
    }
    rest_count_ = count;
    return true;
  }

  // Relinks the ring as kept ++ side ++ rest and radix sorts it.
  template <typename Memory>
  CIRCULAR_LIST_CONSTEXPR void radix_sort_all(Memory& memory) noexcept {
    if (side_.first != nullptr) {
      kept_.last->next = side_.first;
      side_.last->next = rest_;
    }
    link_prevs(sentinel_, kept_.first, rest_);
    RadixSort<Cell>::sort(sentinel_, memory, kFourWalkersFrom,
                          kAsksForArrayAfter, kBufferedFrom);
  }

  // Sorts side ++ rest in a ring of its own, around a sentinel on the
  // stack, and merges it into the kept run.
  template <typename Memory>
  CIRCULAR_LIST_CONSTEXPR void merge_with_rest(Memory& memory) noexcept {
    Cell aside;
    const bool walked_all = rest_ == sentinel_;
    // cppcheck-suppress uninitvar ; its address, not its value
    Cell* const after_side = walked_all ? &aside : rest_;
    Cell* const last = walked_all ? side_.last : sentinel_->prev;
    side_.last->next = after_side;
    last->next = &aside;
    aside.next = side_.first;
    aside.prev = last;
    link_prevs(&aside, side_.first, after_side);
    Less less;
    if (side_count_ + rest_count_ < kRadixFrom) {
      if (aside.next->next != &aside) {
        merge_sort(&aside, less);
      }
    } else {
      DigitSort(&aside, false).run(memory);
    }
    Chain<Cell> sorted{aside.next, aside.prev};
    Chain<Cell> kept = kept_;
    merge_runs<true>(kept, sorted, less, sentinel_);
  }

  Cell* sentinel_;
  bool may_merge_;
  Chain<Cell> kept_;
  Chain<Cell> side_;
  Cell* rest_ = nullptr;  // the first cell not walked, or the sentinel
  std::size_t kept_count_ = 0;
  std::size_t side_count_ = 0;
  std::size_t rest_count_ = 0;
};

// Sorts the ring of `sentinel` stably: by digits where its values are
// integers, else by the merge sort by <. memory gives the temporary array
// of a long radix sort.
template <typename Cell, typename Memory>
CIRCULAR_LIST_CONSTEXPR void sort(Cell* sentinel, Memory& memory) noexcept(
    kSortCannotThrow<typename Cell::value_type>) {
  if constexpr (kSortsByDigits<typename Cell::value_type>) {
    DigitSort<Cell>::sort(sentinel, memory);
  } else if (sentinel->next->next != sentinel) {
    Less less;
    merge_sort(sentinel, less);
  }
}

}  // namespace circular_list::detail

#endif  // CIRCULAR_LIST_SORT_HPP_
