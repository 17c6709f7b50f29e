// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_LIST_HPP_
#define CIRCULAR_LIST_LIST_HPP_

#include <algorithm>  // std::fill, used by sort()
#include <charconv>   // std::to_chars, used by print()
#include <cstddef>    // std::size_t, std::ptrdiff_t
#include <cstdint>    // std::int32_t, std::uint32_t
#include <initializer_list>
#include <iostream>  // std::cout, used by print()
#include <iterator>  // std::bidirectional_iterator_tag, std::reverse_iterator
#include <limits>    // std::numeric_limits, used by max_size() and print()
#include <numeric>   // std::accumulate, used by sort()
#include <type_traits>
#include <utility>  // std::forward, std::move

#include "config.hpp"  // CIRCULAR_LIST_CONSTEXPR, CIRCULAR_LIST_EXPECTS

#if defined(__has_include)
#if __has_include(<version>)
#include <version>  // the library's feature macros
#endif
#if defined(__cpp_impl_three_way_comparison) && __has_include(<compare>)
#include <compare>  // std::strong_ordering, for operator<=>
#endif
#endif
#if defined(__cpp_lib_ranges)
#include <ranges>  // std::ranges::input_range, for the range members
#endif

// Where CIRCULAR_LIST_GDB_PRINTERS is defined as the path of the gdb
// pretty-printers (debuggers/circular_list_gdb.py, installed under
// share/circular_list/debuggers; the CMake target circular_list::gdb_printers
// defines it), the program names that file in its .debug_gdb_scripts
// section, so that gdb loads it where its auto-load safe-path allows. The
// entry is a mergeable string: one for the whole program, however many
// of its sources include this header.
#if defined(CIRCULAR_LIST_GDB_PRINTERS) && defined(__ELF__)
__asm__(
    ".pushsection \".debug_gdb_scripts\", \"MS\", %progbits, 1\n"
    ".byte 1\n"  // a Python file, named by the string that follows
    ".asciz \"" CIRCULAR_LIST_GDB_PRINTERS
    "\"\n"
    ".popsection\n");
#endif

namespace circular_list {

#if defined(__cpp_lib_ranges)
namespace detail {
// A range whose elements make values of T: what the range members take.
template <typename R, typename T>
concept compatible_range = std::ranges::input_range<R> &&
    std::convertible_to<std::ranges::range_reference_t<R>, T>;
}  // namespace detail
#endif

// A sequence of 32-bit signed integers kept as a circular, doubly linked ring
// of separately allocated cells, closed by a sentinel cell that holds no
// element. The sentinel removes every special case at the ends: the last
// element is always sentinel->prev and the first always sentinel->next, even
// in an empty list, where both point back to the sentinel itself. Each
// element costs exactly one allocation of one Node, and the list is one
// pointer wide: it keeps no count, no capacity and no spare cells.
//
// Where it offers what std::list<std::int32_t> offers, it has the same names,
// signatures and meaning; README.md ("How it differs from std::list") lists
// every difference. Preconditions that are cheap to check are checked
// where checks are on (config.hpp says where).
//
// Built with exceptions off, it needs no change: a failed allocation then
// ends the program, as operator new does there.
class List {
  struct Node;

  template <bool kConst>
  class Iterator;

 public:
  using value_type = std::int32_t;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  using pointer = value_type*;
  using const_pointer = const value_type*;
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

 private:
  // Walks the ring in either direction; end() is the sentinel. An iterator
  // reads and writes its element, a const_iterator only reads it, and an
  // iterator converts to a const_iterator.
  template <bool kConst>
  class Iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = List::value_type;
    using difference_type = List::difference_type;
    using pointer = std::conditional_t<kConst, const value_type*, value_type*>;
    using reference =
        std::conditional_t<kConst, const value_type&, value_type&>;

    // A value-initialised iterator belongs to no list; any two compare equal.
    Iterator() noexcept = default;

    template <bool kTo, std::enable_if_t<kTo && !kConst, int> = 0>
    CIRCULAR_LIST_CONSTEXPR operator Iterator<kTo>() const noexcept {
      return Iterator<kTo>(cell_);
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
    friend class List;
    friend class Iterator<!kConst>;
    CIRCULAR_LIST_CONSTEXPR explicit Iterator(Node* cell) noexcept
        : cell_(cell) {}

    Node* cell_ = nullptr;
  };

  template <typename It>
  using RequireInputIterator =
      std::enable_if_t<std::is_convertible_v<
                           typename std::iterator_traits<It>::iterator_category,
                           std::input_iterator_tag>,
                       int>;

  // One cell: an element's value, or the sentinel's unused 0, and its links.
  struct Node {
    value_type value;
    Node* next;
    Node* prev;
  };

  // Cells outside any ring, first to last, each linked to the one after it
  // by next: new cells waiting to be linked in, cells unlinked and waiting
  // to be released, runs being merged. The last cell's next is not part of
  // the chain and may point anywhere; first is null when it holds none.
  struct Chain {
    Node* first = nullptr;
    Node* last = nullptr;

    // Adds head..tail, themselves linked by next, at the end.
    CIRCULAR_LIST_CONSTEXPR void append(Node* head, Node* tail) noexcept {
      if (first == nullptr) {
        first = head;
      } else {
        last->next = head;
      }
      last = tail;
    }
    CIRCULAR_LIST_CONSTEXPR void append(Node* cell) noexcept {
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

  // The range of n copies of one value.
  class Repeat {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = List::value_type;
    using difference_type = List::difference_type;
    using pointer = const value_type*;
    using reference = const value_type&;

    CIRCULAR_LIST_CONSTEXPR Repeat(const value_type& value,
                                   size_type left) noexcept
        : value_(&value), left_(left) {}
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
    const value_type* value_;
    size_type left_;
  };

  // The member templates that make and remove cells come before the
  // interface that uses them: clang evaluates a constexpr member template
  // only where its definition comes before its first use.

  // A cell holding the value made of args, with null links; the value is
  // read once the allocation has succeeded.
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR static Node* new_cell(Args&&... args) {
    return new Node{value_type(std::forward<Args>(args)...), nullptr, nullptr};
  }

  // Allocates one cell for each value of [first, last), chained in order
  // with their prev links set, but the first one's, which linking the chain
  // in sets. On failure it releases what it made. The chain is built after
  // a cell on the stack, so that every cell is appended after another one;
  // as the newest cell's next is null, the clean-up needs only that cell.
  template <typename It, typename Sent>
  CIRCULAR_LIST_CONSTEXPR static Chain make_chain(It first, Sent last) {
    Node head{0, nullptr, nullptr};
    Chain chain{&head, &head};
    Guard release_made([&head] { release(head.next, nullptr); });
    for (; first != last; ++first) {
      Node* const cell = new_cell(*first);
      cell->prev = chain.last;
      chain.append(cell);
    }
    release_made.dismiss();
    return head.next != nullptr ? Chain{head.next, chain.last} : Chain{};
  }

  // assign() of [first, last); a range that can be read twice (kMultipass)
  // overwrites the values of the cells the list has.
  template <bool kMultipass, typename It, typename Sent>
  CIRCULAR_LIST_CONSTEXPR void assign_from(It first, Sent last) {
    Node* const s = ensure_ring();
    if constexpr (kMultipass) {
      // The cells for what the list lacks are made before any value is
      // overwritten, so that a failed allocation changes nothing; they are
      // released (the last one's next is null) should the overwriting throw.
      Node* stop = s->next;
      It rest = first;
      for (; stop != s && rest != last; ++rest) {
        stop = stop->next;
      }
      const Chain extra = make_chain(rest, last);
      Guard release_extra([&extra] { release(extra.first, nullptr); });
      for (Node* cell = s->next; cell != stop; cell = cell->next, ++first) {
        cell->value = value_type(*first);
      }
      release_extra.dismiss();
      erase(const_iterator(stop), end());
      link_before(s, extra);
    } else {
      // A single pass: every new value is read into a new cell first.
      const Chain fresh = make_chain(std::move(first), last);
      clear();
      link_before(s, fresh);
    }
  }

  // insert() of [first, last) before pos.
  template <typename It, typename Sent>
  CIRCULAR_LIST_CONSTEXPR iterator insert_from(const_iterator pos, It first,
                                               Sent last) {
    Node* const at = ensure_position(pos);
    const Chain chain = make_chain(std::move(first), last);
    link_before(at, chain);
    return iterator(chain.first != nullptr ? chain.first : at);
  }

  // Unlinks every cell from `first` on, up to the sentinel, for which
  // doomed(cell) holds, and releases them once the walk is over, or when
  // doomed throws. Returns how many it unlinked.
  // The cells unlinked are chained after a cell on the stack, each null-ended
  // as it comes, so that the clean-up that releases them needs only that
  // cell.
  template <typename Doomed>
  CIRCULAR_LIST_CONSTEXPR size_type remove_cells(Node* first, Doomed doomed) {
    Node head{0, nullptr, nullptr};
    Chain unlinked{&head, &head};
    const Guard release_unlinked([&head] { release(head.next, nullptr); });
    size_type removed = 0;
    Node* const s = sentinel;
    for (Node* cell = first; cell != s;) {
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

 public:
  // Construction allocates the sentinel and then one cell per element; on
  // failure it releases all it made.
  CIRCULAR_LIST_CONSTEXPR List() : sentinel(new_sentinel()) {}
  CIRCULAR_LIST_CONSTEXPR explicit List(size_type n) : List() {
    insert(end(), n, value_type());
  }
  CIRCULAR_LIST_CONSTEXPR List(size_type n, const value_type& value) : List() {
    insert(end(), n, value);
  }
  template <typename InputIt, RequireInputIterator<InputIt> = 0>
  CIRCULAR_LIST_CONSTEXPR List(InputIt first, InputIt last) : List() {
    insert(end(), first, last);
  }
  CIRCULAR_LIST_CONSTEXPR List(std::initializer_list<value_type> values)
      : List() {
    insert_from(end(), values.begin(), values.end());
  }
  CIRCULAR_LIST_CONSTEXPR List(const List& other) : List() {
    insert_from(end(), other.begin(), other.end());
  }

  // Takes over other's ring; other is left empty, with no ring of its own.
  // Allocates nothing.
  CIRCULAR_LIST_CONSTEXPR List(List&& other) noexcept
      : sentinel(other.sentinel) {
    other.sentinel = nullptr;
  }

  CIRCULAR_LIST_CONSTEXPR ~List() {
    if (sentinel != nullptr) {
      release(sentinel->next, sentinel);
      delete sentinel;
    }
  }

  // Copy assignment and assign() overwrite the values of the cells the list
  // has, release the cells it no longer needs and allocate only the ones it
  // lacks. They are all-or-nothing: a failed allocation leaves the list as
  // it was. Should the caller's iterator, or a value's conversion, throw,
  // the list keeps its length and holds the first few new values, in
  // order, then its own from there on; from a single-pass range it is left
  // as it was. The values may come from this list itself. Linear time.
  CIRCULAR_LIST_CONSTEXPR List& operator=(const List& other) {
    if (this != &other) {
      assign_from<true>(other.begin(), other.end());
    }
    return *this;
  }

  // Releases this list's cells and takes over other's; other is left empty,
  // with this list's former ring. Allocates nothing.
  CIRCULAR_LIST_CONSTEXPR List& operator=(List&& other) noexcept {
    if (this != &other) {
      swap(other);
      other.clear();
    }
    return *this;
  }

  CIRCULAR_LIST_CONSTEXPR List& operator=(
      std::initializer_list<value_type> values) {
    assign_from<true>(values.begin(), values.end());
    return *this;
  }

  CIRCULAR_LIST_CONSTEXPR void assign(size_type n, const value_type& value) {
    const value_type copy = value;  // value may be an element about to go
    assign_from<true>(Repeat(copy, n), Repeat(copy, 0));
  }
  template <typename InputIt, RequireInputIterator<InputIt> = 0>
  CIRCULAR_LIST_CONSTEXPR void assign(InputIt first, InputIt last) {
    assign_from<std::is_convertible_v<
        typename std::iterator_traits<InputIt>::iterator_category,
        std::forward_iterator_tag>>(first, last);
  }
  CIRCULAR_LIST_CONSTEXPR void assign(
      std::initializer_list<value_type> values) {
    assign_from<true>(values.begin(), values.end());
  }
#if defined(__cpp_lib_ranges)
  // Replaces the elements with those of rg, as assign(first, last) does.
  template <detail::compatible_range<value_type> R>
  CIRCULAR_LIST_CONSTEXPR void assign_range(R&& rg) {
    assign_from<std::ranges::forward_range<R>>(std::ranges::begin(rg),
                                               std::ranges::end(rg));
  }
#endif

  // Iterators: begin() is the first element and end() the sentinel.
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR iterator begin() noexcept {
    return iterator(first_cell());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_iterator begin() const noexcept {
    return const_iterator(first_cell());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR iterator end() noexcept {
    return iterator(sentinel);
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_iterator end() const noexcept {
    return const_iterator(sentinel);
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR reverse_iterator rbegin() noexcept {
    return reverse_iterator(end());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_reverse_iterator
  rbegin() const noexcept {
    return const_reverse_iterator(end());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR reverse_iterator rend() noexcept {
    return reverse_iterator(begin());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_reverse_iterator
  rend() const noexcept {
    return const_reverse_iterator(begin());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_iterator cbegin() const noexcept {
    return begin();
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_iterator cend() const noexcept {
    return end();
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_reverse_iterator
  crbegin() const noexcept {
    return rbegin();
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_reverse_iterator
  crend() const noexcept {
    return rend();
  }

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR bool empty() const noexcept {
    return sentinel == nullptr || sentinel->next == sentinel;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR size_type max_size() const noexcept {
    return static_cast<size_type>(std::numeric_limits<difference_type>::max()) /
           sizeof(Node);
  }

  // The first and the last element. Precondition: the list is not empty.
  // Where assertions are off, an empty list with a ring hands out the
  // sentinel's unused value field.
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR reference front() noexcept {
    CIRCULAR_LIST_EXPECTS(!empty(), "front() of an empty List");
    return sentinel->next->value;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_reference front() const noexcept {
    CIRCULAR_LIST_EXPECTS(!empty(), "front() of an empty List");
    return sentinel->next->value;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR reference back() noexcept {
    CIRCULAR_LIST_EXPECTS(!empty(), "back() of an empty List");
    return sentinel->prev->value;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_reference back() const noexcept {
    CIRCULAR_LIST_EXPECTS(!empty(), "back() of an empty List");
    return sentinel->prev->value;
  }

  // Adding elements: each new element is one allocation, made before the
  // ring is touched, so a failed allocation leaves the list unchanged. A
  // value given by reference may be an element of this list. Constant time
  // per element.
  //
  // emplace() and insert() insert before pos and return the first element
  // inserted, or pos when there is none. Precondition: pos is in this list.
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR iterator emplace(const_iterator pos, Args&&... args) {
    Node* const after = ensure_position(pos);
    Node* const before = after->prev;
    Node* const cell = new_cell(std::forward<Args>(args)...);
    link(before, Chain{cell, cell}, after);
    return iterator(cell);
  }
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR reference emplace_front(Args&&... args) {
    return *emplace(begin(), std::forward<Args>(args)...);
  }
  // Not emplace(end()), whose test for a list without a ring every
  // push_back() would pay for: the "cycle" row of the benchmarks.
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR reference emplace_back(Args&&... args) {
    Node* const last = ensure_ring()->prev;
    Node* const cell = new_cell(std::forward<Args>(args)...);
    link(last, Chain{cell, cell}, sentinel);
    return cell->value;
  }
  CIRCULAR_LIST_CONSTEXPR void push_front(const value_type& x) {
    emplace_front(x);
  }
  CIRCULAR_LIST_CONSTEXPR void push_front(value_type&& x) { emplace_front(x); }
  CIRCULAR_LIST_CONSTEXPR void push_back(const value_type& x) {
    emplace_back(x);
  }
  CIRCULAR_LIST_CONSTEXPR void push_back(value_type&& x) { emplace_back(x); }

  CIRCULAR_LIST_CONSTEXPR iterator insert(const_iterator pos,
                                          const value_type& x) {
    return emplace(pos, x);
  }
  CIRCULAR_LIST_CONSTEXPR iterator insert(const_iterator pos, value_type&& x) {
    return emplace(pos, x);
  }
  CIRCULAR_LIST_CONSTEXPR iterator insert(const_iterator pos, size_type n,
                                          const value_type& value) {
    return insert_from(pos, Repeat(value, n), Repeat(value, 0));
  }
  // The range may be this list's own: every new cell is made before any is
  // linked in.
  template <typename InputIt, RequireInputIterator<InputIt> = 0>
  CIRCULAR_LIST_CONSTEXPR iterator insert(const_iterator pos, InputIt first,
                                          InputIt last) {
    return insert_from(pos, first, last);
  }
  CIRCULAR_LIST_CONSTEXPR iterator
  insert(const_iterator pos, std::initializer_list<value_type> values) {
    return insert_from(pos, values.begin(), values.end());
  }
#if defined(__cpp_lib_ranges)
  // The range forms: rg is any input range whose elements convert to
  // value_type, read once; as insert(pos, first, last), they change
  // nothing if an allocation fails. insert_range() returns the first
  // element inserted, or pos when there is none.
  template <detail::compatible_range<value_type> R>
  CIRCULAR_LIST_CONSTEXPR iterator insert_range(const_iterator pos, R&& rg) {
    return insert_from(pos, std::ranges::begin(rg), std::ranges::end(rg));
  }
  template <detail::compatible_range<value_type> R>
  CIRCULAR_LIST_CONSTEXPR void prepend_range(R&& rg) {
    insert_range(begin(), std::forward<R>(rg));
  }
  template <detail::compatible_range<value_type> R>
  CIRCULAR_LIST_CONSTEXPR void append_range(R&& rg) {
    insert_range(end(), std::forward<R>(rg));
  }
#endif

  // Removing elements releases their cells and allocates nothing. Constant
  // time per element; pop_front() and pop_back() do nothing on an empty list.
  CIRCULAR_LIST_CONSTEXPR void pop_front() noexcept {
    Node* const s = sentinel;
    if (s != nullptr && s->next != s) {
      drop(s, s->next, s->next->next);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void pop_back() noexcept {
    Node* const s = sentinel;
    if (s != nullptr && s->prev != s) {
      drop(s->prev->prev, s->prev, s);
    }
  }
  // Returns the element after the one erased. Precondition: pos is an
  // element of this list, not end().
  CIRCULAR_LIST_CONSTEXPR iterator erase(const_iterator pos) noexcept {
    CIRCULAR_LIST_EXPECTS(pos.cell_ != sentinel && pos.cell_ != nullptr,
                          "erase(end()) of a List");
    Node* const following = pos.cell_->next;
    drop(pos.cell_->prev, pos.cell_, following);
    return iterator(following);
  }
  // Erases [first, last) and returns last.
  CIRCULAR_LIST_CONSTEXPR iterator erase(const_iterator first,
                                         const_iterator last) noexcept {
    if (first != last) {
      join(first.cell_->prev, last.cell_);
      release(first.cell_, last.cell_);
    }
    return iterator(last.cell_);
  }
  CIRCULAR_LIST_CONSTEXPR void clear() noexcept { erase(begin(), end()); }

  // Makes the list n elements long: erases those past the n-th, or appends
  // copies of value (0 for the first form) until there are n. Linear in n.
  CIRCULAR_LIST_CONSTEXPR void resize(size_type n) { resize(n, value_type()); }
  CIRCULAR_LIST_CONSTEXPR void resize(size_type n, const value_type& value) {
    const_iterator cell = begin();
    size_type kept = 0;
    for (; kept < n && cell != end(); ++cell) {
      ++kept;
    }
    if (kept == n) {
      erase(cell, end());
    } else {
      insert(end(), n - kept, value);
    }
  }

  // Exchanges the two rings; iterators, end() included, follow them.
  CIRCULAR_LIST_CONSTEXPR void swap(List& other) noexcept {
    Node* const mine = sentinel;
    sentinel = other.sentinel;
    other.sentinel = mine;
  }

  // List operations. They relink cells, never copy or allocate one (but for
  // the ring of a list that has none), and iterators follow their elements.

  // Moves all of other, its element at it, or its range [first, last) to
  // before pos; other may be this list but for the first form. Constant
  // time. Precondition: pos is not in the range moved.
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, List& other) {
    CIRCULAR_LIST_EXPECTS(&other != this, "splice() of a List into itself");
    if (!other.empty()) {
      transfer(ensure_position(pos), other.sentinel->next, other.sentinel);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, List&& other) {
    splice(pos, other);
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, List& /*other*/,
                                      const_iterator it) {
    if (pos != it) {
      transfer(ensure_position(pos), it.cell_, it.cell_->next);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, List&& other,
                                      const_iterator it) {
    splice(pos, other, it);
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, List& /*other*/,
                                      const_iterator first,
                                      const_iterator last) {
    if (first != last) {
      transfer(ensure_position(pos), first.cell_, last.cell_);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, List&& other,
                                      const_iterator first,
                                      const_iterator last) {
    splice(pos, other, first, last);
  }

  // Erase the elements equal to value, or those for which pred holds, and
  // return how many they erased; pred is applied once to every element, in
  // order. The cells are unlinked as the walk goes and released once it is
  // over, so that value, or whatever pred refers to, may be an element that
  // goes. Linear time.
  CIRCULAR_LIST_CONSTEXPR size_type remove(const value_type& value) noexcept {
    const value_type copy = value;  // read once, not after every unlink
    return remove_cells(
        first_cell(), [copy](const Node* cell) { return cell->value == copy; });
  }
  template <typename Predicate>
  CIRCULAR_LIST_CONSTEXPR size_type remove_if(Predicate pred) {
    return remove_cells(
        first_cell(), [&pred](const Node* cell) { return pred(cell->value); });
  }

  // Erases every element that equals the last element kept before it, or
  // for which pred(kept, element) holds, and returns how many it erased;
  // pred is applied once to every element but the first. The cells are
  // released as remove() releases them. Linear time.
  template <typename BinaryPredicate>
  CIRCULAR_LIST_CONSTEXPR size_type unique(BinaryPredicate pred) {
    if (empty()) {
      return 0;
    }
    // The last cell kept is always the one before the cell looked at.
    return remove_cells(sentinel->next->next, [&pred](const Node* cell) {
      return pred(cell->prev->value, cell->value);
    });
  }
  CIRCULAR_LIST_CONSTEXPR size_type unique() noexcept {
    return unique(EqualTo());
  }

  // Moves every element of other into this list, in order; where elements
  // are equivalent, this list's come first. At most n + m - 1 comparisons.
  // Precondition: both lists are sorted by the same order (< for the first
  // form).
  //
  // Each comparison places one element: a run of other's cells that orders
  // before `here` moves in front of it, and the cell of other that ended
  // the run does not order before `here`, which is therefore placed without
  // being compared again.
  template <typename Compare>
  CIRCULAR_LIST_CONSTEXPR void merge(List& other, Compare comp) {
    if (&other == this || other.empty()) {
      return;
    }
    Node* const s = ensure_ring();
    Node* const from = other.sentinel;
    for (Node* here = s->next; here != s; here = here->next) {
      Node* const first = from->next;
      if (comp(first->value, here->value)) {
        Node* last = first->next;
        while (last != from && comp(last->value, here->value)) {
          last = last->next;
        }
        transfer(here, first, last);
        if (from->next == from) {
          return;
        }
      }
    }
    transfer(s, from->next, from);
  }
  CIRCULAR_LIST_CONSTEXPR void merge(List& other) { merge(other, Less()); }
  CIRCULAR_LIST_CONSTEXPR void merge(List&& other) { merge(other); }
  template <typename Compare>
  CIRCULAR_LIST_CONSTEXPR void merge(List&& other, Compare comp) {
    merge(other, comp);
  }

  // Sorts the list stably, by < or by comp, relinking its cells; neither
  // allocates or recurses, and both use at most 32 KB of stack.
  //
  // sort() is a radix sort of the cells from 512 on, linear in n, which
  // compares no values; a list already in order is left as it is, one in
  // strictly descending order reversed. A shorter list, or one whose first
  // cells are nearly in order or nearly reversed, goes to the merge sort of
  // sort(comp).
  //
  // sort(comp) is a merge sort: O(n log n) comparisons, n - 1 on a list
  // already in order. If comp throws, the elements are all still in the
  // list, in an unspecified order.
  void sort() noexcept;
  template <typename Compare>
  void sort(Compare comp);

  CIRCULAR_LIST_CONSTEXPR void reverse() noexcept {
    if (sentinel == nullptr) {
      return;
    }
    Node* cell = sentinel;
    do {
      Node* const following = cell->next;
      cell->next = cell->prev;
      cell->prev = following;
      cell = following;
    } while (cell != sentinel);
  }

  // Writes every element, oldest first, each in plain decimal and followed
  // by one blank, then a line feed, and flushes once: to out, or to standard
  // output. An empty list writes the line feed alone. The stream's flags,
  // width, fill and locale play no part and are left as they were. Linear
  // time.
  void print(std::ostream& out) const;
  void print() const { print(std::cout); }

  // Lexicographic comparison of the elements. Linear time.
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator==(
      const List& a, const List& b) noexcept {
    return compare(a, b) == 0;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator!=(
      const List& a, const List& b) noexcept {
    return compare(a, b) != 0;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator<(
      const List& a, const List& b) noexcept {
    return compare(a, b) < 0;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator<=(
      const List& a, const List& b) noexcept {
    return compare(a, b) <= 0;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator>(
      const List& a, const List& b) noexcept {
    return compare(a, b) > 0;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator>=(
      const List& a, const List& b) noexcept {
    return compare(a, b) >= 0;
  }
#if defined(__cpp_lib_three_way_comparison)
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend std::strong_ordering operator<=>(
      const List& a, const List& b) noexcept {
    return compare(a, b) <=> 0;
  }
#endif

 private:
  struct Less {
    CIRCULAR_LIST_CONSTEXPR bool operator()(value_type a,
                                            value_type b) const noexcept {
      return a < b;
    }
  };
  struct EqualTo {
    CIRCULAR_LIST_CONSTEXPR bool operator()(value_type a,
                                            value_type b) const noexcept {
      return a == b;
    }
  };

  // The radix sort of sort(); see its definition.
  class Radix;

  template <bool kCloses, typename Compare>
  static void merge_runs(Chain& into, Chain& from, Compare& comp, Node* ring);
  template <bool kCloses, typename Compare>
  static void merge_cells(Chain& into, Chain& from, Compare& comp, Node* ring);

  // Links the cells of `rest`, after the cell `before`, into the ring of
  // sentinel s as its last cells, setting every prev link on the way.
  static void close_ring(Node* s, Node* before, const Chain& rest) noexcept {
    Node* cell = before;
    if (rest.first != nullptr) {
      before->next = rest.first;
      for (cell = rest.first;; cell = cell->next) {
        cell->prev = before;
        before = cell;
        if (cell == rest.last) {
          break;
        }
      }
    }
    cell->next = s;
    s->prev = cell;
  }

  // The one-cell ring of an empty list.
  CIRCULAR_LIST_CONSTEXPR static Node* new_sentinel() {
    Node* const s = new Node{0, nullptr, nullptr};
    s->next = s;
    s->prev = s;
    return s;
  }

  // The sentinel, allocated first if this list has none (it was moved from).
  CIRCULAR_LIST_CONSTEXPR Node* ensure_ring() {
    return sentinel != nullptr ? sentinel : make_ring();
  }
  // Only a moved-from list lacks a ring: this stays out of the hot paths.
  CIRCULAR_LIST_COLD CIRCULAR_LIST_CONSTEXPR Node* make_ring() {
    return sentinel = new_sentinel();
  }

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR Node* first_cell() const noexcept {
    return sentinel != nullptr ? sentinel->next : nullptr;
  }

  // The cell that pos stands for. A list without a ring has only end(),
  // which then becomes its new sentinel, allocated here.
  CIRCULAR_LIST_CONSTEXPR Node* ensure_position(const_iterator pos) {
    CIRCULAR_LIST_EXPECTS(pos.cell_ != nullptr || sentinel == nullptr,
                          "an iterator that belongs to no List");
    return pos.cell_ != nullptr ? pos.cell_ : ensure_ring();
  }

  // The two steps every other change of the ring is made of: link() puts
  // the cells of chain in between before and after, which are neighbours,
  // and join() makes before and after neighbours, cutting out what lay
  // between them; the cells cut out keep their own links.
  CIRCULAR_LIST_CONSTEXPR static void link(Node* before, const Chain& chain,
                                           Node* after) noexcept {
    chain.last->next = after;
    after->prev = chain.last;
    before->next = chain.first;
    chain.first->prev = before;
  }
  CIRCULAR_LIST_CONSTEXPR static void join(Node* before, Node* after) noexcept {
    before->next = after;
    after->prev = before;
  }

  // What the operations use them through. Ranges are half open, [first,
  // last), as the interface takes them; last may be a sentinel.

  // Links a chain from make_chain(), whose prev links are set, in before pos.
  CIRCULAR_LIST_CONSTEXPR static void link_before(Node* pos,
                                                  const Chain& chain) noexcept {
    if (chain.first != nullptr) {
      link(pos->prev, chain, pos);
    }
  }

  // Moves [first, last), which is not empty, from whatever ring holds it to
  // just before pos.
  CIRCULAR_LIST_CONSTEXPR static void transfer(Node* pos, Node* first,
                                               Node* last) noexcept {
    const Chain moved{first, last->prev};
    join(first->prev, last);
    link(pos->prev, moved, pos);
  }

  // Unlinks cell and releases it. Its links are nulled first, so that in an
  // unoptimised build an iterator left on it fails at once instead of
  // leading back into the ring; an optimiser may remove the two stores to a
  // block about to be released (g++ and clang++ at -O2 do), and using such
  // an iterator is undefined either way.
  CIRCULAR_LIST_CONSTEXPR static void drop(Node* before, Node* cell,
                                           Node* after) noexcept {
    join(before, after);
    cell->next = nullptr;
    cell->prev = nullptr;
    delete cell;
  }

  // Releases the cells of [first, last), following next; they are in no
  // ring, or in one that is going.
  CIRCULAR_LIST_CONSTEXPR static void release(Node* first,
                                              const Node* last) noexcept {
    while (first != last) {
      Node* const following = first->next;
      delete first;
      first = following;
    }
  }

  // Negative, zero or positive as a orders before, with or after b.
  CIRCULAR_LIST_CONSTEXPR static int compare(const List& a,
                                             const List& b) noexcept {
    const_iterator i = a.begin();
    const_iterator j = b.begin();
    for (; i != a.end(); ++i, ++j) {
      if (j == b.end() || *j < *i) {
        return 1;
      }
      if (*i < *j) {
        return -1;
      }
    }
    return j == b.end() ? 0 : -1;
  }

  // Read access to the ring for the tests.
  friend class ListProbe;

  Node* sentinel;
};

// A bottom-up merge sort on the cells themselves. The ring is opened into a
// chain; runs[i] holds a sorted run of 2^i cells, or nothing, and every cell
// taken from the chain but the last is merged up through them as a carry
// through the digits of a binary counter. The last cell is then merged with
// every run in turn, and the last of those merges, which takes in every
// cell, also sets the prev links and closes the ring.
template <typename Compare>
void List::sort(Compare comp) {
  Node* const s = sentinel;
  if (s == nullptr || s->next->next == s) {
    return;
  }
  Chain rest{s->next, s->prev};  // the cells not yet taken
  constexpr std::size_t kRuns = std::numeric_limits<std::size_t>::digits;
  Chain runs[kRuns] = {};
  std::size_t used = 0;  // runs[used] and above hold nothing
  Chain carry;
  // Should comp throw, every cell is in a run, in the carry or in the rest:
  // they are chained together and closed into the ring again.
  Guard restore([&] {
    Chain all;
    for (std::size_t i = 0; i < used; ++i) {
      all.append(runs[i]);
    }
    all.append(carry);
    all.append(rest);
    close_ring(s, s, all);
  });
  while (rest.first != rest.last) {
    carry = Chain{rest.first, rest.first};
    rest.first = rest.first->next;
    std::size_t i = 0;
    for (; runs[i].first != nullptr; ++i) {
      merge_runs<false>(runs[i], carry, comp, s);
      carry = runs[i];
      runs[i] = Chain{};
    }
    runs[i] = carry;
    used = i + 1 > used ? i + 1 : used;
  }
  carry = rest;
  rest = Chain{};
  // Older runs hold earlier cells: each is merged in front of the rest.
  // The oldest, runs[used - 1], is never empty.
  for (std::size_t i = 0; i + 1 < used; ++i) {
    merge_runs<false>(runs[i], carry, comp, s);
    carry = runs[i];
    runs[i] = Chain{};
  }
  merge_runs<true>(runs[used - 1], carry, comp, s);
  restore.dismiss();
}

// Merges the sorted run from, which is not empty, into the sorted run into,
// stably, with into's cells first among equals; from is left empty. Where
// kCloses, it also sets every prev link and closes the ring of sentinel
// `ring` around the result. If comp throws, every cell of both is still in
// one of the two, in no particular order.
template <bool kCloses, typename Compare>
void List::merge_runs(Chain& into, Chain& from, Compare& comp, Node* ring) {
  if (into.first == nullptr || !comp(from.first->value, into.last->value)) {
    // Nothing in from orders before the end of into: from follows it.
    into.append(from);
  } else if (comp(from.last->value, into.first->value)) {
    // All of from orders before all of into.
    from.append(into);
    into = from;
  } else {
    merge_cells<kCloses>(into, from, comp, ring);
    from = Chain{};
    return;
  }
  from = Chain{};
  if constexpr (kCloses) {
    close_ring(ring, ring, into);
  }
}

// The general case of merge_runs: both runs are walked, cell by cell. The
// result is headed by a cell on the stack, so that every cell taken is
// linked after another one.
template <bool kCloses, typename Compare>
inline void List::merge_cells(Chain& into, Chain& from, Compare& comp,
                              Node* ring) {
  Node* a = into.first;
  Node* b = from.first;
  Node* const a_last = into.last;
  Node* const b_last = from.last;
  Node head{0, nullptr, nullptr};
  Chain merged{&head, &head};
  Node* before = ring;  // the cell the next one follows, when closing a ring
  const auto take = [&](Node* cell) {
    if constexpr (kCloses) {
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
    from = Chain{};
  });
  Chain rest;  // what is left of the other run once one is used up
  for (;;) {
    if (comp(b->value, a->value)) {
      take(b);
      if (b == b_last) {
        rest = Chain{a, a_last};
        break;
      }
      b = b->next;
    } else {
      take(a);
      if (a == a_last) {
        rest = Chain{b, b_last};
        break;
      }
      a = a->next;
    }
  }
  keep.dismiss();
  merged.first = head.next;
  if constexpr (kCloses) {
    ring->next = merged.first;
    close_ring(ring, before, rest);
  }
  merged.append(rest);
  into = merged;
}

// The radix sort of sort(). A value has four 8-bit digits, read by shifts
// whatever the machine's byte order. Each pass deals the cells out by one
// digit, lowest first, into 256 chains, its buckets, and joins the buckets in
// digit order, which keeps the order of the pass before among cells with the
// same digit; the top digit, which holds the sign, is joined from 128 round,
// so that negative values come first. The first pass, which walks in from
// both ends of the ring, also counts the cells under every digit, so that a
// later pass is made only where the cells differ in its digit.
//
// Several walkers deal stretches of the chain at once, each into buckets of
// its own that are joined walker after walker within a digit, so that the
// cache misses of their walks overlap. A bucket is its first cell and the
// address of the link its next cell goes into, which makes dealing a cell two
// stores and no test; the prev links are set in one more walk at the end.
//
// Stack: the counts, 8 KB, and kWalkers sets of buckets, 4 KB each: 24 KB.
class List::Radix {
 public:
  static constexpr std::size_t kFrom = 512;  // cells, else the merge sort
  static constexpr std::size_t kProbe = 32;  // pairs looked at for order

  static void sort(Node* s) noexcept;

 private:
  static constexpr std::size_t kWalkers = 4;
  static constexpr std::size_t kWalkersFrom = 8192;  // cells, else one
  static constexpr int kDigits = 4;
  static constexpr std::size_t kBuckets = 256;
  static constexpr std::size_t kSignDigit = 128;  // of the top digit

  // The buckets of one walker. Bucket v is empty exactly when hole[v] is
  // &first[v]; joining the buckets empties them again.
  struct Buckets {
    Node** hole[kBuckets];
    Node* first[kBuckets];

    void clear() noexcept {
      for (std::size_t v = 0; v < kBuckets; ++v) {
        hole[v] = &first[v];
      }
    }
  };

  // The cells a walker takes in a pass: count of them from first on.
  struct Stretch {
    Node* first;
    std::size_t count;
  };
  using Stretches = Stretch[kWalkers];
  using Counts = std::size_t[kBuckets];

  // Digit d of a value; the top one is read as it stands, and joined from
  // kSignDigit round, so that negative values come first.
  static std::size_t digit(value_type value, int d) noexcept {
    const std::size_t key = static_cast<std::uint32_t>(value);
    return (key >> (8 * d)) & 0xFFU;
  }

  // Puts cell at the end of its bucket; returns the cell that followed it.
  template <int kDigit>
  static Node* place(Buckets& buckets, Node* cell) noexcept {
    Node* const following = cell->next;
    Node**& hole = buckets.hole[digit(cell->value, kDigit)];
    *hole = cell;
    hole = &cell->next;
    return following;
  }
  // Puts cell at the front of its bucket.
  template <int kDigit>
  static void place_first(Buckets& buckets, Node* cell) noexcept {
    const std::size_t v = digit(cell->value, kDigit);
    Node**& hole = buckets.hole[v];
    if (hole == &buckets.first[v]) {
      hole = &cell->next;
    } else {
      cell->next = buckets.first[v];
    }
    buckets.first[v] = cell;
  }

  // Calls step(w, cell) for every cell of each walker's stretch, in order;
  // a step returns the cell after its own. Each walker first takes what its
  // stretch has over the shortest one, then all go on in lock step. The
  // walkers' cells are named variables, not an array, so that they stay in
  // registers.
  template <std::size_t kCount, typename Step>
  static void walk(const Stretches& stretches, Step step) noexcept {
    static_assert(kCount == 1 || kCount == kWalkers, "one walker or all");
    std::size_t common = stretches[0].count;
    for (std::size_t w = 1; w < kCount; ++w) {
      common = stretches[w].count < common ? stretches[w].count : common;
    }
    Node* at[kCount];
    for (std::size_t w = 0; w < kCount; ++w) {
      Node* cell = stretches[w].first;
      for (std::size_t left = stretches[w].count - common; left != 0; --left) {
        cell = step(w, cell);
      }
      at[w] = cell;
    }
    if constexpr (kCount == 1) {
      Node* a = at[0];
      for (std::size_t left = common; left != 0; --left) {
        a = step(0, a);
      }
    } else {
      Node* a = at[0];
      Node* b = at[1];
      Node* c = at[2];
      Node* d = at[3];
      for (std::size_t left = common; left != 0; --left) {
        a = step(0, a);
        b = step(1, b);
        c = step(2, c);
        d = step(3, d);
      }
    }
  }

  template <int kDigit, std::size_t kCount>
  static void deal(const Stretches& stretches, Buckets* sets) noexcept {
    // sets by value, not the array by reference: GCC then folds each
    // walker's offset into its addresses.
    walk<kCount>(stretches, [sets](std::size_t w, Node* cell) {
      return place<kDigit>(sets[w], cell);
    });
  }
  static void deal(int d, std::size_t walkers, const Stretches& stretches,
                   Buckets* sets) noexcept {
    const bool many = walkers > 1;
    switch (d) {
      case 1:
        many ? deal<1, kWalkers>(stretches, sets) : deal<1, 1>(stretches, sets);
        break;
      case 2:
        many ? deal<2, kWalkers>(stretches, sets) : deal<2, 1>(stretches, sets);
        break;
      default:
        many ? deal<3, kWalkers>(stretches, sets) : deal<3, 1>(stretches, sets);
    }
  }

  static void join(Buckets* sets, std::size_t dealers, const Counts& count,
                   std::size_t from, std::size_t n, std::size_t walkers,
                   Stretches& stretches, Node* s) noexcept;
  static void cut(const Buckets* sets, std::size_t dealers, const Counts& count,
                  std::size_t from, std::size_t n, std::size_t walkers,
                  Stretches& stretches) noexcept;
};

// A list shorter than Radix::kFrom goes to the merge sort. A longer one has
// its first kProbe pairs of neighbours probed for order: if they are all in
// order, or all strictly descending, and the rest of the list goes on so, it
// is left as it is or reversed; if all but one are, it goes to the merge
// sort, which makes use of runs already in order. The rest are radix sorted.
inline void List::sort() noexcept {
  Node* const s = sentinel;
  if (s == nullptr) {
    return;
  }
  const Node* cell = s->next;
  for (std::size_t n = 0; n < Radix::kFrom; n += 2) {
    if (cell == s || cell->next == s) {
      sort(Less());
      return;
    }
    cell = cell->next->next;
  }
  std::size_t descents = 0;
  cell = s->next;
  for (std::size_t i = 0; i < Radix::kProbe; ++i) {
    descents += cell->next->value < cell->value ? 1 : 0;
    cell = cell->next;
  }
  if (descents == 0 || descents == Radix::kProbe) {
    const bool down = descents != 0;
    while (cell->next != s && (cell->next->value < cell->value) == down) {
      cell = cell->next;
    }
    if (cell->next == s) {
      if (down) {
        reverse();  // strictly descending: no two elements are equal
      }
      return;
    }
  }
  if (descents <= 1 || descents + 1 >= Radix::kProbe) {
    sort(Less());
  } else {
    Radix::sort(s);
  }
}

inline void List::Radix::sort(Node* s) noexcept {
  std::size_t counts[kDigits][kBuckets] = {};
  const auto count = [&counts](const Node* cell) {
    const value_type value = cell->value;
    ++counts[0][digit(value, 0)];
    ++counts[1][digit(value, 1)];
    ++counts[2][digit(value, 2)];
    ++counts[3][digit(value, 3)];
  };
  // The first pass walks in from both ends at once, which halves the time
  // its cache misses take: the front walker appends its cells to its
  // buckets, the back walker puts its own at the front of its buckets, so
  // that both keep the order of the ring.
  Buckets sets[kWalkers];
  sets[0].clear();
  sets[1].clear();
  Node* front = s->next;
  Node* back = s->prev;
  for (;;) {
    count(front);
    Node* const after_front = place<0>(sets[0], front);
    if (front == back) {
      break;
    }
    front = after_front;
    Node* const before_back = back->prev;
    count(back);
    place_first<0>(sets[1], back);
    if (front == back) {
      break;
    }
    back = before_back;
  }
  const std::size_t n = std::accumulate(std::begin(counts[0]),
                                        std::end(counts[0]), std::size_t{0});
  const std::size_t walkers = n >= kWalkersFrom ? kWalkers : 1;
  for (std::size_t w = 2; w < walkers; ++w) {
    sets[w].clear();
  }
  Stretches stretches = {};
  join(sets, 2, counts[0], 0, n, walkers, stretches, s);
  const value_type any = s->next->value;
  for (int d = 1; d < kDigits; ++d) {
    if (counts[d][digit(any, d)] != n) {
      const std::size_t from = d + 1 == kDigits ? kSignDigit : 0;
      deal(d, walkers, stretches, sets);
      join(sets, walkers, counts[d], from, n, walkers, stretches, s);
    }
  }
  // The prev links: each cell's for the cell after it, the last one's for
  // the sentinel.
  s->next->prev = s;
  const auto link_prev = [](std::size_t /*w*/, Node* cell) {
    Node* const following = cell->next;
    following->prev = cell;
    return following;
  };
  if (walkers > 1) {
    walk<kWalkers>(stretches, link_prev);
  } else {
    walk<1>(stretches, link_prev);
  }
}

// Joins the buckets of the first `dealers` walkers after s, digit by digit
// from digit `from` round, walker after walker within a digit, ends the
// chain at s, and leaves the buckets empty; cuts the chain into the
// stretches the walkers of the next pass take.
inline void List::Radix::join(Buckets* sets, std::size_t dealers,
                              const Counts& count, std::size_t from,
                              std::size_t n, std::size_t walkers,
                              Stretches& stretches, Node* s) noexcept {
  cut(sets, dealers, count, from, n, walkers, stretches);
  Node** hole = &s->next;
  for (std::size_t i = 0; i < kBuckets; ++i) {
    const std::size_t v = (from + i) % kBuckets;
    for (std::size_t k = 0; k < dealers; ++k) {
      Buckets& bucket = sets[k];
      if (bucket.hole[v] != &bucket.first[v]) {
        *hole = bucket.first[v];
        hole = bucket.hole[v];
        bucket.hole[v] = &bucket.first[v];
      }
    }
  }
  *hole = s;
  stretches[0].first = s->next;
}

// Cuts the chain that join() will make of these buckets at digit
// boundaries into `walkers` stretches of about n / walkers cells each; the
// first stretch begins with the chain, which join() sets once it is made.
inline void List::Radix::cut(const Buckets* sets, std::size_t dealers,
                             const Counts& count, std::size_t from,
                             std::size_t n, std::size_t walkers,
                             Stretches& stretches) noexcept {
  std::fill(std::begin(stretches), std::end(stretches), Stretch{nullptr, 0});
  if (walkers == 1) {
    stretches[0].count = n;
    return;
  }
  std::size_t done = 0;
  std::size_t w = 0;
  for (std::size_t i = 0; i < kBuckets; ++i) {
    const std::size_t v = (from + i) % kBuckets;
    if (count[v] == 0) {
      continue;
    }
    if (done >= (w + 1) * (n / walkers) && w + 1 < walkers) {
      ++w;
      for (std::size_t k = 0; k < dealers; ++k) {
        if (sets[k].hole[v] != &sets[k].first[v]) {
          stretches[w].first = sets[k].first[v];
          break;
        }
      }
    }
    stretches[w].count += count[v];
    done += count[v];
  }
}

inline void List::print(std::ostream& out) const {
  // Values are formatted into a buffer on the stack, which goes to the
  // stream whole whenever the widest value and its blank might not fit.
  // to_chars is never given the buffer's last byte, so the blank after a
  // value always lands inside the buffer, whatever the values: a room
  // reckoned wrong can spoil the text, which the tests compare byte for
  // byte, but never write past the end.
  constexpr std::ptrdiff_t kWidest =  // "-2147483648"
      std::numeric_limits<value_type>::digits10 + 2;
  char buffer[512];
  char* const limit = buffer + sizeof buffer;
  char* next = buffer;
  const Node* const s = sentinel;
  for (const Node* cell = first_cell(); cell != s; cell = cell->next) {
    if (limit - next <= kWidest) {
      out.write(buffer, next - buffer);
      next = buffer;
    }
    next = std::to_chars(next, limit - 1, cell->value).ptr;
    *next++ = ' ';
  }
  if (next == limit) {
    out.write(buffer, next - buffer);
    next = buffer;
  }
  *next++ = '\n';
  out.write(buffer, next - buffer);
  out.flush();
}

// Exchanges the contents of a and b; see List::swap.
inline CIRCULAR_LIST_CONSTEXPR void swap(List& a, List& b) noexcept {
  a.swap(b);
}

// Erase the elements of list that compare equal to value, or for which pred
// holds, and return how many they erased. value's type is the caller's, as
// in the standard erase(): erase(list, 2.5) erases nothing.
template <typename U>
CIRCULAR_LIST_CONSTEXPR List::size_type erase(List& list, const U& value) {
  return list.remove_if([&value](List::value_type x) { return x == value; });
}
template <typename Predicate>
CIRCULAR_LIST_CONSTEXPR List::size_type erase_if(List& list, Predicate pred) {
  return list.remove_if(pred);
}

}  // namespace circular_list

#endif  // CIRCULAR_LIST_LIST_HPP_
