// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_CELLS_HPP_
#define CIRCULAR_LIST_CELLS_HPP_

// The cells of a list: the one place that makes and releases them, through
// the list's allocator rebound to the cell, and what is built on that:
// chains of new cells, insert, assign and remove, with the guards that put
// things right when an allocation or the caller's code throws. A cell is a
// Node: a `value`, constructed in element cells only, and the links `next`
// and `prev`, null in a new cell.

#include <cstddef>      // std::size_t, std::ptrdiff_t
#include <iterator>     // std::forward_iterator_tag
#include <memory>       // std::allocator, std::allocator_traits, std::addressof
#include <new>          // std::nothrow, placement new
#include <type_traits>  // std::is_empty_v, std::is_same_v, std::is_scalar_v, ...
#include <utility>      // std::forward, std::move

#include "config.hpp"  // CIRCULAR_LIST_CONSTEXPR
#include "links.hpp"   // Chain, link_before, join

namespace circular_list::detail {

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

// Begins the life of an object at `at`, in constant evaluation too.
template <typename U, typename... Args>
CIRCULAR_LIST_CONSTEXPR void construct_at(U* at, Args&&... args) {
#if defined(__cpp_lib_constexpr_dynamic_alloc)
  std::construct_at(at, std::forward<Args>(args)...);
#else
  ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
#endif
}

// An allocator, taking no room where it is empty (and not final).
template <typename Allocator,
          bool = std::is_empty_v<Allocator> && !std::is_final_v<Allocator>>
class AllocatorSlot : private Allocator {
 public:
  CIRCULAR_LIST_CONSTEXPR explicit AllocatorSlot(Allocator allocator) noexcept
      : Allocator(std::move(allocator)) {}
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR Allocator& allocator() noexcept {
    return *this;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const Allocator& allocator()
      const noexcept {
    return *this;
  }
};
template <typename Allocator>
class AllocatorSlot<Allocator, false> {
 public:
  CIRCULAR_LIST_CONSTEXPR explicit AllocatorSlot(Allocator allocator) noexcept
      : allocator_(std::move(allocator)) {}
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR Allocator& allocator() noexcept {
    return allocator_;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const Allocator& allocator()
      const noexcept {
    return allocator_;
  }

 private:
  Allocator allocator_;
};

// The range of n copies of one value.
template <typename T>
class Repeat {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T*;
  using reference = const T&;

  CIRCULAR_LIST_CONSTEXPR Repeat(const T& value, std::size_t n) noexcept
      : value_(std::addressof(value)), left_(n) {}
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
  const T* value_;
  std::size_t left_;
};

// The cells of lists of Node over Allocator, made and released through
// Allocator rebound to Node: allocate and deallocate for the cell, and
// construct and destroy for its value, so that an allocator that passes
// itself on to what it constructs (a std::pmr one) reaches the elements.
template <typename Node, typename Allocator>
class Cells : private AllocatorSlot<typename std::allocator_traits<
                  Allocator>::template rebind_alloc<Node>> {
  using T = typename std::allocator_traits<Allocator>::value_type;

 public:
  using CellAllocator =
      typename std::allocator_traits<Allocator>::template rebind_alloc<Node>;
  using CellTraits = std::allocator_traits<CellAllocator>;
  static_assert(std::is_same_v<typename CellTraits::pointer, Node*>,
                "circular_list: the allocator's pointer type must be a plain "
                "pointer (Node*): fancy pointers are not supported");

  CIRCULAR_LIST_CONSTEXPR explicit Cells(CellAllocator allocator) noexcept
      : Slot(std::move(allocator)) {}

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR CellAllocator&
  cell_allocator() noexcept {
    return Slot::allocator();
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const CellAllocator& cell_allocator()
      const noexcept {
    return Slot::allocator();
  }
  // Whether cells made by either can be released by the other.
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR bool shares_cells_with(
      const Cells& other) const noexcept {
    if constexpr (CellTraits::is_always_equal::value) {
      return true;
    } else {
      return cell_allocator() == other.cell_allocator();
    }
  }

  // A cell holding the value made of args, with null links; the value is
  // made once the allocation has succeeded, and the cell is given back if
  // making it throws.
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR Node* make(Args&&... args) {
    Node* const cell = CellTraits::allocate(cell_allocator(), 1);
    Guard give_back(
        [this, cell] { CellTraits::deallocate(cell_allocator(), cell, 1); });
    detail::construct_at(cell);
    CellTraits::construct(cell_allocator(), std::addressof(cell->value),
                          std::forward<Args>(args)...);
    give_back.dismiss();
    return cell;
  }

  // Destroys a cell's value and releases the cell.
  CIRCULAR_LIST_CONSTEXPR void destroy(Node* cell) noexcept {
    CellTraits::destroy(cell_allocator(), std::addressof(cell->value));
    cell->~Node();
    CellTraits::deallocate(cell_allocator(), cell, 1);
  }

  // The sentinel of an empty ring: a cell linked to itself, whose value is
  // made only where making it runs no code (0 for a scalar type).
  CIRCULAR_LIST_CONSTEXPR Node* make_sentinel() {
    Node* const sentinel = CellTraits::allocate(cell_allocator(), 1);
    detail::construct_at(sentinel);
    if constexpr (std::is_scalar_v<T>) {
      sentinel->value = T();
    }
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
    return sentinel;
  }

  // Releases every cell of the ring closed by `sentinel`, and the sentinel.
  CIRCULAR_LIST_CONSTEXPR void release_ring(Node* sentinel) noexcept {
    release(sentinel->next, sentinel);
    sentinel->~Node();
    CellTraits::deallocate(cell_allocator(), sentinel, 1);
  }

  // Releases the cells of [first, last); they are in no ring, or in one
  // that is going.
  CIRCULAR_LIST_CONSTEXPR void release(Node* first, const Node* last) noexcept {
    while (first != last) {
      Node* const following = first->next;
      destroy(first);
      first = following;
    }
  }

  // Unlinks cell and releases it. Its links are nulled first, so that in
  // an unoptimised build an iterator left on it fails at once instead of
  // leading back into the ring; an optimiser may remove the two stores to
  // a block about to be released, and using such an iterator is undefined
  // either way.
  CIRCULAR_LIST_CONSTEXPR void drop(Node* before, Node* cell,
                                    Node* after) noexcept {
    join(before, after);
    cell->next = nullptr;
    cell->prev = nullptr;
    destroy(cell);
  }

  // Unlinks and releases [first, last).
  CIRCULAR_LIST_CONSTEXPR void erase(Node* first, Node* last) noexcept {
    if (first != last) {
      join(first->prev, last);
      release(first, last);
    }
  }

  // One cell for each value of [first, last), or n cells of values made of
  // no arguments (value-initialised), chained in order with their prev
  // links set, the first one's to the chain's stack head until linking the
  // chain in sets it. On failure it releases what it made.
  template <typename It, typename Sent>
  CIRCULAR_LIST_CONSTEXPR Chain<Node> make_chain(It first, Sent last) {
    NewChain chain(*this);
    for (; first != last; ++first) {
      chain.add(make(*first));
    }
    return chain.take();
  }
  CIRCULAR_LIST_CONSTEXPR Chain<Node> make_chain(std::size_t n) {
    NewChain chain(*this);
    for (; n != 0; --n) {
      chain.add(make());
    }
    return chain.take();
  }

  // Links new cells for the values of [first, last) in before pos, all or
  // none; returns the first of them, or pos when there is none.
  template <typename It, typename Sent>
  CIRCULAR_LIST_CONSTEXPR Node* insert(Node* pos, It first, Sent last) {
    const Chain<Node> chain = make_chain(std::move(first), last);
    link_before(pos, chain);
    return chain.first != nullptr ? chain.first : pos;
  }

  // Makes the elements of the ring closed by `sentinel` the values of
  // [first, last). A range that can be read twice (kMultipass) is assigned
  // to the values of the cells the ring has.
  template <bool kMultipass, typename It, typename Sent>
  CIRCULAR_LIST_CONSTEXPR void assign(Node* sentinel, It first, Sent last) {
    if constexpr (kMultipass) {
      // The cells for what the ring lacks are made before any value is
      // assigned, so that a failed allocation changes nothing; they are
      // released (the last one's next is null) should assigning throw.
      Node* stop = sentinel->next;
      It rest = first;
      for (; stop != sentinel && rest != last; ++rest) {
        stop = stop->next;
      }
      const Chain<Node> extra = make_chain(rest, last);
      Guard release_extra([this, &extra] { release(extra.first, nullptr); });
      for (Node* cell = sentinel->next; cell != stop;
           cell = cell->next, ++first) {
        if constexpr (std::is_arithmetic_v<T>) {
          cell->value = static_cast<T>(*first);  // as construction converts
        } else {
          cell->value = *first;
        }
      }
      release_extra.dismiss();
      erase(stop, sentinel);
      link_before(sentinel, extra);
    } else {
      // A single pass: every new value is read into a new cell first.
      const Chain<Node> fresh = make_chain(std::move(first), last);
      erase(sentinel->next, sentinel);
      link_before(sentinel, fresh);
    }
  }

  // Unlinks every cell from `first` on, up to `sentinel`, for which
  // doomed(cell) holds, and releases them once the walk is over, or when
  // doomed throws. Returns how many it unlinked.
  template <typename Doomed>
  CIRCULAR_LIST_CONSTEXPR std::size_t remove(Node* sentinel, Node* first,
                                             Doomed doomed) {
    Node head;
    Chain<Node> unlinked{&head, &head};
    const Guard release_unlinked(
        [this, &head] { release(head.next, nullptr); });
    std::size_t removed = 0;
    for (Node* cell = first; cell != sentinel;) {
      Node* const following = cell->next;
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

  // A temporary array of n words for a sort, from Allocator rebound to
  // Word, asked for without throwing: null where it cannot be had. The
  // standard allocator's is the global heap's, asked for by the
  // non-throwing operator new, which works with exceptions off too.
  template <typename Word>
  Word* allocate_words(std::size_t n) noexcept {
    if constexpr (std::is_same_v<Allocator, std::allocator<T>>) {
      return static_cast<Word*>(::operator new(n * sizeof(Word), std::nothrow));
    } else {
      WordAllocator<Word> words(cell_allocator());
#if defined(__cpp_exceptions)
      try {
        return std::allocator_traits<WordAllocator<Word>>::allocate(words, n);
      } catch (...) {
        return nullptr;
      }
#else
      return std::allocator_traits<WordAllocator<Word>>::allocate(words, n);
#endif
    }
  }
  template <typename Word>
  void deallocate_words(Word* words, std::size_t n) noexcept {
    if constexpr (std::is_same_v<Allocator, std::allocator<T>>) {
      ::operator delete(words);
    } else {
      WordAllocator<Word> allocator(cell_allocator());
      std::allocator_traits<WordAllocator<Word>>::deallocate(allocator, words,
                                                             n);
    }
  }

 private:
  using Slot = AllocatorSlot<CellAllocator>;
  template <typename Word>
  using WordAllocator =
      typename std::allocator_traits<Allocator>::template rebind_alloc<Word>;

  // New cells, chained in order as they are added, and released again
  // unless taken.
  class NewChain {
   public:
    CIRCULAR_LIST_CONSTEXPR explicit NewChain(Cells& cells) noexcept
        : cells_(cells) {}
    NewChain(const NewChain&) = delete;
    NewChain& operator=(const NewChain&) = delete;
    CIRCULAR_LIST_CONSTEXPR ~NewChain() { cells_.release(head_.next, nullptr); }

    // Adds a new cell, with null links, at the end.
    CIRCULAR_LIST_CONSTEXPR void add(Node* cell) noexcept {
      cell->prev = last_;
      last_->next = cell;
      last_ = cell;
    }
    // The cells added, none of which is released any more.
    CIRCULAR_LIST_CONSTEXPR Chain<Node> take() noexcept {
      Node* const first = head_.next;
      head_.next = nullptr;
      return first != nullptr ? Chain<Node>{first, last_} : Chain<Node>{};
    }

   private:
    Cells& cells_;
    Node head_;
    Node* last_ = &head_;
  };
};

}  // namespace circular_list::detail

#endif  // CIRCULAR_LIST_CELLS_HPP_
