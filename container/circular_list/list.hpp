// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_LIST_HPP_
#define CIRCULAR_LIST_LIST_HPP_

#include <cstddef>           // std::size_t, std::ptrdiff_t
#include <cstdint>           // std::int32_t, std::uint32_t, PTRDIFF_MAX
#include <initializer_list>  // std::initializer_list
#include <iostream>          // std::ostream, std::cout, used by print()
#include <iterator>  // std::reverse_iterator, std::iterator_traits, std::ranges::begin
#include <memory>       // std::allocator, std::allocator_traits, std::addressof
#include <type_traits>  // std::enable_if_t, std::is_convertible_v, ...
#include <utility>      // std::forward, std::move, std::exchange, std::declval

#include "cells.hpp"       // detail::Cells, detail::Repeat
#include "config.hpp"      // CIRCULAR_LIST_CONSTEXPR, CIRCULAR_LIST_EXPECTS
#include "links.hpp"       // detail::link, detail::transfer, ...
#include "merge_sort.hpp"  // detail::merge_sort, used by sort(comp)
#include "sort.hpp"        // detail::sort, used by sort()

#if defined(__has_include)
#if __has_include(<version>)
#include <version>  // the library's feature macros
#endif
#if defined(__cpp_impl_three_way_comparison) && defined(__cpp_concepts)
#if __cpp_impl_three_way_comparison >= 201907L && __has_include(<compare>)
#include <compare>  // std::weak_ordering, for operator<=>
#define CIRCULAR_LIST_THREE_WAY 1
#endif
#endif
#endif
#if defined(__cpp_lib_ranges)
#include <concepts>  // std::convertible_to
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

template <typename T, typename Allocator = std::allocator<T>>
class BasicList;

namespace detail {

// One cell: an element's value, and its links. The sentinel's value is
// never made (for a scalar type it is 0), so that a list needs nothing of
// T for its sentinel; a cell is aligned as T is.
template <typename T>
struct Node {
  using value_type = T;

  union {
    T value;
  };
  Node* next;
  Node* prev;

  // The value is made, and destroyed, by the list's allocator. (Defaulted,
  // the destructor would be deleted for a T that has one of its own.)
  CIRCULAR_LIST_CONSTEXPR Node() noexcept : next(nullptr), prev(nullptr) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  CIRCULAR_LIST_CONSTEXPR ~Node() {}  // NOLINT(modernize-use-equals-default)
};

// Walks the ring in either direction; end() is the sentinel. An iterator
// reads and writes its element, a const_iterator (kConst) only reads it,
// and an iterator converts to a const_iterator.
template <typename Cell, bool kConst>
class Iterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = typename Cell::value_type;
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
    return std::addressof(cell_->value);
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
  template <typename, typename>
  friend class circular_list::BasicList;
  friend class Iterator<Cell, !kConst>;
  CIRCULAR_LIST_CONSTEXPR explicit Iterator(Cell* cell) noexcept
      : cell_(cell) {}

  Cell* cell_ = nullptr;
};

// Enables the members that take an iterator pair for input iterators only,
// so that BasicList(n, value) with two ints is not taken for one.
template <typename It>
using RequireInputIterator = std::enable_if_t<
    std::is_convertible_v<typename std::iterator_traits<It>::iterator_category,
                          std::input_iterator_tag>,
    int>;

// Whether an iterator can be read twice.
template <typename It>
inline constexpr bool kMultipass =
    std::is_convertible_v<typename std::iterator_traits<It>::iterator_category,
                          std::forward_iterator_tag>;

// The type itself, in a parameter that takes no part in deduction.
template <typename U>
struct Identity {
  using type = U;
};

// Whether == of T cannot throw (merge_sort.hpp has kNothrowLess); false
// where T has none.
template <typename T, typename = void>
inline constexpr bool kNothrowEqual = false;
template <typename T>
inline constexpr bool
    kNothrowEqual<T, std::void_t<decltype(std::declval<const T&>() ==
                                          std::declval<const T&>())>> =
        noexcept(bool(std::declval<const T&>() == std::declval<const T&>()));

#if defined(CIRCULAR_LIST_THREE_WAY)
// The ordering that comparing two lists of T gives: that of T's <=>, or,
// for a T with < alone, a weak ordering built from it.
template <typename T>
struct ThreeWay {
  using Result = std::weak_ordering;
  static constexpr bool kNothrow = kNothrowLess<T>;
  static constexpr Result compare(const T& a, const T& b) {
    if (a < b) {
      return std::weak_ordering::less;
    }
    return b < a ? std::weak_ordering::greater : std::weak_ordering::equivalent;
  }
};
template <typename T>
requires requires(const T& a) { a <=> a; }
struct ThreeWay<T> {
  using Result =
      decltype(std::declval<const T&>() <=> std::declval<const T&>());
  static constexpr bool kNothrow =
      noexcept(std::declval<const T&>() <=> std::declval<const T&>());
  static constexpr Result compare(const T& a, const T& b) { return a <=> b; }
};
#endif

#if defined(__cpp_lib_ranges)
// A range whose elements make values of T, read by the iterator
// std::ranges::begin gives and up to what std::ranges::end gives: what the
// range members take.
template <typename R>
using RangeIterator = decltype(std::ranges::begin(std::declval<R&>()));
template <typename R, typename T>
concept compatible_range = requires(R& rg) {
  std::ranges::begin(rg);
  std::ranges::end(rg);
}
&&std::input_iterator<RangeIterator<R>>&&
    std::convertible_to<std::iter_reference_t<RangeIterator<R>>, T>;
#endif

// Whether print() writes T in plain decimal itself: the integer types but
// bool and the character types, which the stream writes as characters.
template <typename T>
inline constexpr bool kPrintsDecimal =
    std::is_integral_v<T> && !std::is_same_v<T, bool> &&
    !std::is_same_v<T, char> && !std::is_same_v<T, signed char> &&
    !std::is_same_v<T, unsigned char> && !std::is_same_v<T, wchar_t> &&
#if defined(__cpp_char8_t)
    !std::is_same_v<T, char8_t> &&
#endif
    !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

}  // namespace detail

// A sequence of values of T kept as a circular, doubly linked ring of
// separately allocated cells, closed by a sentinel cell that holds no
// element. The sentinel removes every special case at the ends: the last
// element is always sentinel->prev and the first always sentinel->next, even
// in an empty list, where both point back to the sentinel itself. Each
// element costs exactly one allocation of one cell, through Allocator
// rebound to the cell, as does the sentinel; the list is one pointer wide
// (and the allocator, where it is not empty): it keeps no count, no
// capacity and no spare cells.
//
// Where it offers what std::list<T, Allocator> offers, it has the same
// names, signatures and meaning; docs/reference.md lists every difference.
// Preconditions that are cheap to check are checked where checks are on
// (config.hpp says where).
//
// Built with exceptions off, it needs no change: a failed allocation then
// ends the program, as operator new does there.
template <typename T, typename Allocator>
class BasicList : private detail::Cells<detail::Node<T>, Allocator> {
  using Node = detail::Node<T>;
  using Cells = detail::Cells<Node, Allocator>;
  using CellTraits = typename Cells::CellTraits;
  using CellAllocator = typename Cells::CellAllocator;
  using Chain = detail::Chain<Node>;
  using Repeat = detail::Repeat<T>;

  static_assert(std::is_same_v<typename Allocator::value_type, T>,
                "circular_list: BasicList<T, Allocator> needs an allocator "
                "of T");

 public:
  using value_type = T;
  using allocator_type = Allocator;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  using pointer = typename std::allocator_traits<Allocator>::pointer;
  using const_pointer =
      typename std::allocator_traits<Allocator>::const_pointer;
  using iterator = detail::Iterator<Node, false>;
  using const_iterator = detail::Iterator<Node, true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  // Construction allocates the sentinel and then one cell per element; on
  // failure it releases all it made.
  CIRCULAR_LIST_CONSTEXPR BasicList() : BasicList(Allocator()) {}
  CIRCULAR_LIST_CONSTEXPR explicit BasicList(const Allocator& allocator)
      : Cells(CellAllocator(allocator)), sentinel(Cells::make_sentinel()) {}
  CIRCULAR_LIST_CONSTEXPR explicit BasicList(
      size_type n, const Allocator& allocator = Allocator())
      : BasicList(allocator) {
    detail::link_before(sentinel, Cells::make_chain(n));
  }
  CIRCULAR_LIST_CONSTEXPR BasicList(size_type n, const value_type& value,
                                    const Allocator& allocator = Allocator())
      : BasicList(allocator) {
    Cells::insert(sentinel, Repeat(value, n), Repeat(value, 0));
  }
  template <typename InputIt, detail::RequireInputIterator<InputIt> = 0>
  CIRCULAR_LIST_CONSTEXPR BasicList(InputIt first, InputIt last,
                                    const Allocator& allocator = Allocator())
      : BasicList(allocator) {
    Cells::insert(sentinel, first, last);
  }
  CIRCULAR_LIST_CONSTEXPR BasicList(std::initializer_list<value_type> values,
                                    const Allocator& allocator = Allocator())
      : BasicList(allocator) {
    Cells::insert(sentinel, values.begin(), values.end());
  }
  // A copy's allocator is what select_on_container_copy_construction()
  // gives for other's, unless one is given.
  CIRCULAR_LIST_CONSTEXPR BasicList(const BasicList& other)
      : BasicList(other,
                  Allocator(CellTraits::select_on_container_copy_construction(
                      other.cell_allocator()))) {}
  CIRCULAR_LIST_CONSTEXPR BasicList(
      const BasicList& other,
      const typename detail::Identity<Allocator>::type& allocator)
      : BasicList(allocator) {
    Cells::insert(sentinel, other.begin(), other.end());
  }

  // Takes over other's ring and a copy of its allocator; other is left
  // empty, with no ring of its own. Allocates nothing.
  CIRCULAR_LIST_CONSTEXPR BasicList(BasicList&& other) noexcept
      : Cells(std::move(other.cell_allocator())),
        sentinel(std::exchange(other.sentinel, nullptr)) {}
  // The same where allocator equals other's; else each element is moved
  // into a cell of this list's own, and other keeps its cells.
  CIRCULAR_LIST_CONSTEXPR BasicList(
      BasicList&& other,
      const typename detail::Identity<Allocator>::type&
          allocator) noexcept(CellTraits::is_always_equal::value)
      : BasicList(allocator, NoRing()) {
    if (Cells::shares_cells_with(other)) {
      sentinel = std::exchange(other.sentinel, nullptr);
    } else if (!other.empty()) {
      sentinel = Cells::make_sentinel();
      Cells::insert(sentinel, std::make_move_iterator(other.begin()),
                    std::make_move_iterator(other.end()));
    }
  }

  CIRCULAR_LIST_CONSTEXPR ~BasicList() {
    if (sentinel != nullptr) {
      Cells::release_ring(sentinel);
    }
  }

  // Copy assignment and assign() assign to the values of the cells the
  // list has, release the cells it no longer needs and allocate only the
  // ones it lacks. They are all-or-nothing where an allocation fails or
  // T's constructor throws: the list is left as it was. Should the
  // caller's iterator, or an assignment of T, throw, the list keeps its
  // length and holds the first few new values, in order, then its own from
  // there on; from a single-pass range it is left as it was. The values
  // may come from this list itself. Linear time.
  //
  // Where the allocator propagates on copy assignment and differs from
  // other's, the copy is made whole in cells of other's allocator before
  // this list's are released.
  CIRCULAR_LIST_CONSTEXPR BasicList& operator=(const BasicList& other) {
    if (this != &other) {
      if constexpr (CellTraits::propagate_on_container_copy_assignment::value) {
        if (!Cells::shares_cells_with(other)) {
          Cells copy(other.cell_allocator());
          Node* const ring = copy.make_sentinel();
          detail::Guard release_ring(
              [&copy, ring] { copy.release_ring(ring); });
          copy.insert(ring, other.begin(), other.end());
          release_ring.dismiss();
          if (sentinel != nullptr) {
            Cells::release_ring(sentinel);
          }
          sentinel = ring;
          Cells::cell_allocator() = other.cell_allocator();
          return *this;
        }
        Cells::cell_allocator() = other.cell_allocator();
      }
      Cells::template assign<true>(ensure_ring(), other.begin(), other.end());
    }
    return *this;
  }

  // Where the two allocators are equal, or this one propagates on move
  // assignment, this list's cells are released and other's ring taken
  // over, allocating nothing: equal, other is left empty with this list's
  // former ring; else with no ring. Otherwise each element of other is
  // move-assigned or moved into this list's own cells, as assign() does.
  // NOLINTBEGIN(performance-noexcept-move-constructor): that may allocate
  CIRCULAR_LIST_CONSTEXPR BasicList& operator=(BasicList&& other) noexcept(
      CellTraits::propagate_on_container_move_assignment::value ||
      CellTraits::is_always_equal::value) {
    if (this == &other) {
      return *this;
    }
    if (Cells::shares_cells_with(other)) {
      std::swap(sentinel, other.sentinel);
      other.clear();
      if constexpr (CellTraits::propagate_on_container_move_assignment::value) {
        Cells::cell_allocator() = std::move(other.cell_allocator());
      }
    } else if constexpr (CellTraits::propagate_on_container_move_assignment::
                             value) {
      if (sentinel != nullptr) {
        Cells::release_ring(sentinel);
      }
      Cells::cell_allocator() = std::move(other.cell_allocator());
      sentinel = std::exchange(other.sentinel, nullptr);
    } else {
      Cells::template assign<true>(ensure_ring(),
                                   std::make_move_iterator(other.begin()),
                                   std::make_move_iterator(other.end()));
    }
    return *this;
  }
  // NOLINTEND(performance-noexcept-move-constructor)

  CIRCULAR_LIST_CONSTEXPR BasicList& operator=(
      std::initializer_list<value_type> values) {
    assign(values);
    return *this;
  }

  CIRCULAR_LIST_CONSTEXPR void assign(size_type n, const value_type& value) {
    Cells::template assign<true>(ensure_ring(), Repeat(value, n),
                                 Repeat(value, 0));
  }
  template <typename InputIt, detail::RequireInputIterator<InputIt> = 0>
  CIRCULAR_LIST_CONSTEXPR void assign(InputIt first, InputIt last) {
    Cells::template assign<detail::kMultipass<InputIt>>(ensure_ring(), first,
                                                        last);
  }
  CIRCULAR_LIST_CONSTEXPR void assign(
      std::initializer_list<value_type> values) {
    Cells::template assign<true>(ensure_ring(), values.begin(), values.end());
  }
#if defined(__cpp_lib_ranges)
  // Replaces the elements with those of rg, as assign(first, last) does.
  template <detail::compatible_range<value_type> R>
  CIRCULAR_LIST_CONSTEXPR void assign_range(R&& rg) {
    Cells::template assign<std::forward_iterator<detail::RangeIterator<R>>>(
        ensure_ring(), std::ranges::begin(rg), std::ranges::end(rg));
  }
#endif

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR allocator_type
  get_allocator() const noexcept {
    return allocator_type(Cells::cell_allocator());
  }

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
    const size_type most = CellTraits::max_size(Cells::cell_allocator());
    const size_type addressable = PTRDIFF_MAX / sizeof(Node);
    return most < addressable ? most : addressable;
  }

  // The first and the last element. Precondition: the list is not empty.
  // Where checks are off, an empty list with a ring hands out the
  // sentinel's value field, unmade but for a scalar type.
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
  // ring is touched, so a failed allocation, or a value's constructor that
  // throws, leaves the list unchanged. A value given by reference may be an
  // element of this list. Constant time per element.
  //
  // emplace() and insert() insert before pos and return the first element
  // inserted, or pos when there is none. Precondition: pos is in this list.
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR iterator emplace(const_iterator pos, Args&&... args) {
    Node* const after = ensure_position(pos);
    Node* const before = after->prev;
    Node* const cell = Cells::make(std::forward<Args>(args)...);
    detail::link(before, Chain{cell, cell}, after);
    return iterator(cell);
  }
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR reference emplace_front(Args&&... args) {
    return *emplace(begin(), std::forward<Args>(args)...);
  }
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR reference emplace_back(Args&&... args) {
    Node* const last = ensure_ring()->prev;
    Node* const cell = Cells::make(std::forward<Args>(args)...);
    detail::link(last, Chain{cell, cell}, sentinel);
    return cell->value;
  }
  CIRCULAR_LIST_CONSTEXPR void push_front(const value_type& x) {
    emplace_front(x);
  }
  CIRCULAR_LIST_CONSTEXPR void push_front(value_type&& x) {
    emplace_front(std::move(x));
  }
  CIRCULAR_LIST_CONSTEXPR void push_back(const value_type& x) {
    emplace_back(x);
  }
  CIRCULAR_LIST_CONSTEXPR void push_back(value_type&& x) {
    emplace_back(std::move(x));
  }

  CIRCULAR_LIST_CONSTEXPR iterator insert(const_iterator pos,
                                          const value_type& x) {
    return emplace(pos, x);
  }
  CIRCULAR_LIST_CONSTEXPR iterator insert(const_iterator pos, value_type&& x) {
    return emplace(pos, std::move(x));
  }
  CIRCULAR_LIST_CONSTEXPR iterator insert(const_iterator pos, size_type n,
                                          const value_type& value) {
    return iterator(Cells::insert(ensure_position(pos), Repeat(value, n),
                                  Repeat(value, 0)));
  }
  // The range may be this list's own: every new cell is made before any is
  // linked in.
  template <typename InputIt, detail::RequireInputIterator<InputIt> = 0>
  CIRCULAR_LIST_CONSTEXPR iterator insert(const_iterator pos, InputIt first,
                                          InputIt last) {
    return iterator(Cells::insert(ensure_position(pos), first, last));
  }
  CIRCULAR_LIST_CONSTEXPR iterator
  insert(const_iterator pos, std::initializer_list<value_type> values) {
    return iterator(
        Cells::insert(ensure_position(pos), values.begin(), values.end()));
  }
#if defined(__cpp_lib_ranges)
  // The range forms: rg is any input range whose elements convert to
  // value_type, read once; as insert(pos, first, last), they change
  // nothing if an allocation fails. insert_range() returns the first
  // element inserted, or pos when there is none.
  template <detail::compatible_range<value_type> R>
  CIRCULAR_LIST_CONSTEXPR iterator insert_range(const_iterator pos, R&& rg) {
    return iterator(Cells::insert(ensure_position(pos), std::ranges::begin(rg),
                                  std::ranges::end(rg)));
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
    if (sentinel != nullptr && sentinel->next != sentinel) {
      Cells::drop(sentinel, sentinel->next, sentinel->next->next);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void pop_back() noexcept {
    if (sentinel != nullptr && sentinel->prev != sentinel) {
      Cells::drop(sentinel->prev->prev, sentinel->prev, sentinel);
    }
  }
  // Returns the element after the one erased. Precondition: pos is an
  // element of this list, not end().
  CIRCULAR_LIST_CONSTEXPR iterator erase(const_iterator pos) noexcept {
    Node* const cell = pos.cell_;
    CIRCULAR_LIST_EXPECTS(cell != sentinel && cell != nullptr,
                          "erase(end()) of a List");
    Node* const following = cell->next;
    Cells::drop(cell->prev, cell, following);
    return iterator(following);
  }
  // Erases [first, last) and returns last.
  CIRCULAR_LIST_CONSTEXPR iterator erase(const_iterator first,
                                         const_iterator last) noexcept {
    Cells::erase(first.cell_, last.cell_);
    return iterator(last.cell_);
  }
  CIRCULAR_LIST_CONSTEXPR void clear() noexcept { erase(begin(), end()); }

  // Makes the list n elements long: erases those past the n-th, or appends
  // value-initialised values (for the first form) or copies of value until
  // there are n. Linear in n.
  CIRCULAR_LIST_CONSTEXPR void resize(size_type n) {
    const size_type kept = keep_at_most(n);
    if (kept < n) {
      Node* const ring = ensure_ring();
      detail::link_before(ring, Cells::make_chain(n - kept));
    }
  }
  CIRCULAR_LIST_CONSTEXPR void resize(size_type n, const value_type& value) {
    const size_type kept = keep_at_most(n);
    if (kept < n) {
      insert(end(), n - kept, value);
    }
  }

  // Exchanges the two rings, and the allocators where they propagate on
  // swap; iterators, end() included, follow the rings. Precondition: the
  // allocators propagate, or are equal.
  CIRCULAR_LIST_CONSTEXPR void swap(BasicList& other) noexcept {
    if constexpr (CellTraits::propagate_on_container_swap::value) {
      using std::swap;
      swap(Cells::cell_allocator(), other.cell_allocator());
    } else {
      CIRCULAR_LIST_EXPECTS(Cells::shares_cells_with(other),
                            "swap() of Lists of unequal allocators");
    }
    std::swap(sentinel, other.sentinel);
  }

  // List operations. They relink cells, never copy or allocate one (but for
  // the ring of a list that has none), and iterators follow their elements.
  // Precondition, for another list: its allocator equals this list's.

  // Moves all of other, its element at it, or its range [first, last) to
  // before pos; other may be this list but for the first form. Constant
  // time. Precondition: pos is not in the range moved.
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, BasicList& other) {
    CIRCULAR_LIST_EXPECTS(&other != this, "splice() of a List into itself");
    expect_cells_shared(other);
    if (!other.empty()) {
      detail::transfer(ensure_position(pos), other.sentinel->next,
                       other.sentinel);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, BasicList&& other) {
    splice(pos, other);
  }
  // cppcheck-suppress constParameter ; std::list's signature
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, BasicList& other,
                                      const_iterator it) {
    expect_cells_shared(other);
    if (pos != it) {
      Node* const cell = it.cell_;
      detail::transfer(ensure_position(pos), cell, cell->next);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, BasicList&& other,
                                      const_iterator it) {
    splice(pos, other, it);
  }
  // cppcheck-suppress constParameter ; std::list's signature
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, BasicList& other,
                                      const_iterator first,
                                      const_iterator last) {
    expect_cells_shared(other);
    if (first != last) {
      detail::transfer(ensure_position(pos), first.cell_, last.cell_);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, BasicList&& other,
                                      const_iterator first,
                                      const_iterator last) {
    splice(pos, other, first, last);
  }

  // Erase the elements equal to value, or those for which pred holds, and
  // return how many they erased; pred is applied once to every element, in
  // order. The cells are unlinked as the walk goes and released once it is
  // over, so that value, or whatever pred refers to, may be an element that
  // goes. Linear time.
  CIRCULAR_LIST_CONSTEXPR size_type
  remove(const value_type& value) noexcept(detail::kNothrowEqual<T>) {
    return Cells::remove(sentinel, first_cell(), [&value](const Node* cell) {
      return bool(cell->value == value);
    });
  }
  template <typename Predicate>
  CIRCULAR_LIST_CONSTEXPR size_type remove_if(Predicate pred) {
    return Cells::remove(sentinel, first_cell(), [&pred](const Node* cell) {
      return bool(pred(cell->value));
    });
  }

  // Erases every element that equals the last element kept before it, or
  // for which pred(kept, element) holds, and returns how many it erased;
  // pred is applied once to every element but the first. The cells are
  // released as remove() releases them. Linear time.
  //
  // unique(pred) stands before unique(), which calls it: clang evaluates a
  // constexpr member template in a constant expression only where its
  // definition comes before the member that calls it.
  template <typename BinaryPredicate>
  CIRCULAR_LIST_CONSTEXPR size_type unique(BinaryPredicate pred) {
    if (empty()) {
      return 0;
    }
    // The last cell kept is always the one before the cell looked at.
    return Cells::remove(sentinel, sentinel->next->next,
                         [&pred](const Node* cell) {
                           return bool(pred(cell->prev->value, cell->value));
                         });
  }
  CIRCULAR_LIST_CONSTEXPR size_type
  unique() noexcept(detail::kNothrowEqual<T>) {
    return unique([](const T& kept, const T& next) { return kept == next; });
  }

  // Moves every element of other into this list, in order; where elements
  // are equivalent, this list's come first. At most n + m - 1 comparisons.
  // Precondition: both lists are sorted by the same order (< for the first
  // form).
  //
  // merge(other, comp) stands before merge(other), which calls it, for the
  // reason unique(pred) stands before unique().
  template <typename Compare>
  CIRCULAR_LIST_CONSTEXPR void merge(BasicList& other, Compare comp) {
    expect_cells_shared(other);
    if (&other != this && !other.empty()) {
      detail::merge(ensure_ring(), other.sentinel, comp);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void merge(BasicList& other) {
    merge(other, detail::Less());
  }
  CIRCULAR_LIST_CONSTEXPR void merge(BasicList&& other) { merge(other); }
  template <typename Compare>
  CIRCULAR_LIST_CONSTEXPR void merge(BasicList&& other, Compare comp) {
    merge(other, comp);
  }

  // Sorts the list stably, by < or by comp, relinking its cells; neither
  // copies a value.
  //
  // sort() of integers compares values only to find what order the list is
  // in already and to merge a long run in order with the rest, and sorts
  // the rest by their digits: linear in n from a few hundred cells on,
  // whatever the order, and noexcept. It takes at most 32 KB of stack and,
  // for a long list, a temporary array from the list's allocator, asked for
  // without throwing (without it, it sorts all the same). sort.hpp has its
  // thresholds, and docs/internals.md what each way costs. sort() of any
  // other T is sort(comp) by <.
  //
  // sort(comp) is a merge sort: O(n log n) comparisons, n - 1 on a list
  // already in order, about 1 KB of stack and no allocation. If comp
  // throws, the elements are all still in the list, in an unspecified
  // order.
  CIRCULAR_LIST_CONSTEXPR void sort() noexcept(detail::kSortCannotThrow<T>) {
    if (sentinel != nullptr) {
      detail::sort(sentinel, static_cast<Cells&>(*this));
    }
  }
  template <typename Compare>
  CIRCULAR_LIST_CONSTEXPR void sort(Compare comp) {
    if (sentinel != nullptr && sentinel->next->next != sentinel) {
      detail::merge_sort(sentinel, comp);
    }
  }

  CIRCULAR_LIST_CONSTEXPR void reverse() noexcept {
    if (sentinel != nullptr) {
      detail::reverse(sentinel);
    }
  }

  // Writes every element, front to back, each followed by one blank, then
  // a line feed, and flushes once: to out, or to standard output. An empty
  // list writes the line feed alone. An integer (not bool, not a
  // character) is written in plain decimal: the stream's flags, width, fill
  // and locale play no part and are left as they were; any other value as
  // out << value writes it. Linear time.
  void print(std::ostream& out) const;
  void print() const { print(std::cout); }

  // Lexicographic comparison of the elements, by their == and their <=>,
  // or < where they have no <=>. Where the compiler has <=> (and the library
  // <compare>, whether or not it claims the whole of three-way comparison,
  // as libc++ does not), there are == and <=> alone, as the standard's list
  // has from C++20 on, and the compiler makes !=, <, <=, > and >= of them:
  // two lists whose first elements that differ are unordered (a NaN) are
  // then neither less, greater nor equivalent. Before C++20, the six are
  // by == and <. Linear time.
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator==(
      const BasicList& a,
      const BasicList& b) noexcept(detail::kNothrowEqual<T>) {
    const_iterator i = a.begin();
    const_iterator j = b.begin();
    for (; i != a.end(); ++i, ++j) {
      if (j == b.end() || !bool(*i == *j)) {
        return false;
      }
    }
    return j == b.end();
  }
#if defined(CIRCULAR_LIST_THREE_WAY)
  // A template, so that its ordering is T's as found where it is used: T
  // may be incomplete where the list type is named.
  template <typename U = T>
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend
      typename detail::ThreeWay<U>::Result
      operator<=>(const BasicList& a,
                  const BasicList& b) noexcept(detail::ThreeWay<U>::kNothrow) {
    const_iterator i = a.begin();
    const_iterator j = b.begin();
    for (; i != a.end(); ++i, ++j) {
      if (j == b.end()) {
        return std::strong_ordering::greater;
      }
      const auto order = detail::ThreeWay<U>::compare(*i, *j);
      if (std::is_neq(order)) {
        return order;
      }
    }
    return j == b.end() ? std::strong_ordering::equal
                        : std::strong_ordering::less;
  }
#else
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator!=(
      const BasicList& a,
      const BasicList& b) noexcept(detail::kNothrowEqual<T>) {
    return !(a == b);
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator<(
      const BasicList& a,
      const BasicList& b) noexcept(detail::kNothrowLess<T>) {
    const_iterator i = a.begin();
    const_iterator j = b.begin();
    for (; i != a.end(); ++i, ++j) {
      if (j == b.end() || bool(*j < *i)) {
        return false;
      }
      if (bool(*i < *j)) {
        return true;
      }
    }
    return j != b.end();
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator<=(
      const BasicList& a,
      const BasicList& b) noexcept(detail::kNothrowLess<T>) {
    return !(b < a);
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator>(
      const BasicList& a,
      const BasicList& b) noexcept(detail::kNothrowLess<T>) {
    return b < a;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator>=(
      const BasicList& a,
      const BasicList& b) noexcept(detail::kNothrowLess<T>) {
    return !(a < b);
  }
#endif

 private:
  // The state of a list constructed with no ring.
  struct NoRing {};
  CIRCULAR_LIST_CONSTEXPR BasicList(const Allocator& allocator,
                                    NoRing /*unused*/) noexcept
      : Cells(CellAllocator(allocator)), sentinel(nullptr) {}

  // The sentinel, allocated first if this list has none (it was moved from).
  CIRCULAR_LIST_CONSTEXPR Node* ensure_ring() {
    return sentinel != nullptr ? sentinel : make_ring();
  }
  // Only a moved-from list lacks a ring: this stays out of the hot paths.
  CIRCULAR_LIST_COLD CIRCULAR_LIST_CONSTEXPR Node* make_ring() {
    return sentinel = Cells::make_sentinel();
  }

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR Node* first_cell() const noexcept {
    return sentinel != nullptr ? sentinel->next : nullptr;
  }

  // The cell that pos stands for. A list without a ring has only end(),
  // which then becomes its new sentinel, allocated here.
  CIRCULAR_LIST_CONSTEXPR Node* ensure_position(const_iterator pos) {
    Node* const cell = pos.cell_;
    CIRCULAR_LIST_EXPECTS(cell != nullptr || sentinel == nullptr,
                          "an iterator that belongs to no List");
    return cell != nullptr ? cell : ensure_ring();
  }

  // Erases the elements past the n-th; returns how many are left.
  CIRCULAR_LIST_CONSTEXPR size_type keep_at_most(size_type n) noexcept {
    const_iterator cell = begin();
    size_type kept = 0;
    for (; kept < n && cell != end(); ++cell) {
      ++kept;
    }
    if (kept == n) {
      erase(cell, end());
    }
    return kept;
  }

  CIRCULAR_LIST_CONSTEXPR void expect_cells_shared(
      const BasicList& other) const noexcept {
    CIRCULAR_LIST_EXPECTS(Cells::shares_cells_with(other),
                          "splice() or merge() of Lists of unequal allocators");
    static_cast<void>(other);
  }

  // Read access to the ring for the tests.
  friend class ListProbe;

  // The sentinel cell, which closes the ring: its next is the first
  // element, its prev the last. Null only in a list that was moved from,
  // which gets a new one when an operation needs it.
  Node* sentinel;
};

template <typename InputIt,
          typename Allocator = std::allocator<
              typename std::iterator_traits<InputIt>::value_type>,
          detail::RequireInputIterator<InputIt> = 0>
BasicList(InputIt, InputIt, Allocator = Allocator())
    -> BasicList<typename std::iterator_traits<InputIt>::value_type, Allocator>;

// The list of 32-bit signed integers.
using List = BasicList<std::int32_t>;

namespace detail {
// Writes value, an integer, in plain decimal at `to`, which has room for
// the widest value of its type, and returns the end of what it wrote: two
// digits a step, from the last, once the length is known.
template <typename V>
inline char* write_decimal(char* to, V value) noexcept {
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819"
      "2021222324252627282930313233343536373839"
      "4041424344454647484950515253545556575859"
      "6061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  using U = std::conditional_t<(sizeof(V) <= 4), std::uint32_t, std::uint64_t>;
  auto rest = static_cast<U>(value);
  if constexpr (std::is_signed_v<V>) {
    if (value < 0) {
      *to++ = '-';
      rest = U{0} - rest;
    }
  }
  int length = 1;
  for (U left = rest;; left /= 10000U, length += 4) {
    if (left < 10U) {
      break;
    }
    if (left < 100U) {
      length += 1;
      break;
    }
    if (left < 1000U) {
      length += 2;
      break;
    }
    if (left < 10000U) {
      length += 3;
      break;
    }
  }
  char* const end = to + length;
  char* digit = end;
  while (rest >= 100U) {
    const auto pair = static_cast<std::size_t>(rest % 100U) * 2;
    rest /= 100U;
    *--digit = kPairs[pair + 1];
    *--digit = kPairs[pair];
  }
  if (rest >= 10U) {
    const auto pair = static_cast<std::size_t>(rest) * 2;
    *--digit = kPairs[pair + 1];
    *--digit = kPairs[pair];
  } else {
    *--digit = static_cast<char>('0' + rest);
  }
  return end;
}

// The most characters write_decimal() writes for a value of V: the digits
// of its widest magnitude, and a sign.
template <typename V>
constexpr std::ptrdiff_t widest_decimal() noexcept {
  constexpr std::ptrdiff_t kDigits[] = {3, 5, 10, 20};  // 1, 2, 4, 8 bytes
  return kDigits[sizeof(V) == 1   ? 0
                 : sizeof(V) == 2 ? 1
                 : sizeof(V) == 4 ? 2
                                  : 3] +
         (std::is_signed_v<V> ? 1 : 0);
}
}  // namespace detail

// Out of line: a caller's own loops gain nothing from its code.
template <typename T, typename Allocator>
CIRCULAR_LIST_NOINLINE void BasicList<T, Allocator>::print(
    std::ostream& out) const {
  if constexpr (detail::kPrintsDecimal<T>) {
    // Values are formatted into a buffer on the stack, which goes to the
    // stream whole whenever the widest value and its blank might not fit.
    constexpr std::ptrdiff_t kWidest = detail::widest_decimal<T>();
    char buffer[512];
    char* const limit = buffer + sizeof buffer;
    char* next = buffer;
    for (const Node* cell = first_cell(); cell != sentinel; cell = cell->next) {
      if (limit - next <= kWidest) {
        out.write(buffer, next - buffer);
        next = buffer;
      }
      next = detail::write_decimal(next, cell->value);
      *next++ = ' ';
    }
    if (next == limit) {
      out.write(buffer, next - buffer);
      next = buffer;
    }
    *next++ = '\n';
    out.write(buffer, next - buffer);
  } else {
    for (const Node* cell = first_cell(); cell != sentinel; cell = cell->next) {
      out << cell->value;
      out.put(' ');
    }
    out.put('\n');
  }
  out.flush();
}

// Exchanges the contents of a and b; see BasicList::swap.
template <typename T, typename Allocator>
CIRCULAR_LIST_CONSTEXPR void swap(BasicList<T, Allocator>& a,
                                  BasicList<T, Allocator>& b) noexcept {
  a.swap(b);
}

// Erase the elements of list that compare equal to value, or for which pred
// holds, and return how many they erased. value's type is the caller's, as
// in the standard erase(): erase(list, 2.5) erases nothing from a List.
template <typename T, typename Allocator, typename U = T>
CIRCULAR_LIST_CONSTEXPR typename BasicList<T, Allocator>::size_type erase(
    BasicList<T, Allocator>& list, const U& value) {
  return list.remove_if([&value](const T& x) { return bool(x == value); });
}
template <typename T, typename Allocator, typename Predicate>
CIRCULAR_LIST_CONSTEXPR typename BasicList<T, Allocator>::size_type erase_if(
    BasicList<T, Allocator>& list, Predicate pred) {
  return list.remove_if(pred);
}

}  // namespace circular_list

#endif  // CIRCULAR_LIST_LIST_HPP_
