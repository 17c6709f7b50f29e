// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_LIST_HPP_
#define CIRCULAR_LIST_LIST_HPP_

#include <cstddef>           // std::size_t, std::ptrdiff_t
#include <cstdint>           // std::int32_t, std::uint32_t, PTRDIFF_MAX
#include <initializer_list>  // std::initializer_list
#include <iostream>          // std::ostream, std::cout, used by print()
#include <iterator>  // std::reverse_iterator, std::iterator_traits, std::ranges::begin
#include <type_traits>  // std::enable_if_t, std::is_convertible_v
#include <utility>      // std::forward, std::declval

#include "config.hpp"      // CIRCULAR_LIST_CONSTEXPR, CIRCULAR_LIST_EXPECTS
#include "merge_sort.hpp"  // detail::merge_sort, used by sort(comp)
#include "ring.hpp"        // detail::Iterator, detail::Ring
#include "value_sort.hpp"  // detail::AdaptiveSort, used by sort()

#if defined(__has_include)
#if __has_include(<version>)
#include <version>  // the library's feature macros
#endif
#if defined(__cpp_impl_three_way_comparison)
#if __cpp_impl_three_way_comparison >= 201907L && __has_include(<compare>)
#include <compare>  // std::strong_ordering, for operator<=>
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

namespace detail {
// Enables the members that take an iterator pair for input iterators only,
// so that List(n, value) with two ints is not taken for one.
template <typename It>
using RequireInputIterator = std::enable_if_t<
    std::is_convertible_v<typename std::iterator_traits<It>::iterator_category,
                          std::input_iterator_tag>,
    int>;
}  // namespace detail

#if defined(__cpp_lib_ranges)
namespace detail {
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
}  // namespace detail
#endif

namespace detail {
// The base that defines the members of List that are costly to compile:
// sort(), with the sorts it calls, and the reverse iterators, which
// std::reverse_iterator makes costly from C++20 on. A member of a class
// template is compiled only in a unit that uses it, where a member of
// List would be compiled, with all it calls, in every unit that includes
// this header. List declares each of them with a using-declaration.
template <typename Owner>
class LazyMembers {
 public:
  CIRCULAR_LIST_CONSTEXPR void sort() noexcept {
    auto* const sentinel = self().sentinel;
    if (sentinel != nullptr) {
      AdaptiveSort<typename Owner::Node>::sort(sentinel);
    }
  }

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR auto rbegin() noexcept {
    return typename Owner::reverse_iterator(self().end());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR auto rbegin() const noexcept {
    return typename Owner::const_reverse_iterator(self().end());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR auto rend() noexcept {
    return typename Owner::reverse_iterator(self().begin());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR auto rend() const noexcept {
    return typename Owner::const_reverse_iterator(self().begin());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR auto crbegin() const noexcept {
    return rbegin();
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR auto crend() const noexcept {
    return rend();
  }

 private:
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR Owner& self() noexcept {
    return static_cast<Owner&>(*this);
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const Owner& self() const noexcept {
    return static_cast<const Owner&>(*this);
  }
};
}  // namespace detail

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
class List : public detail::LazyMembers<List> {
  // One cell: an element's value, or the sentinel's unused 0, and its links.
  struct Node {
    std::int32_t value;
    Node* next;
    Node* prev;
  };

 public:
  using value_type = std::int32_t;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  using pointer = value_type*;
  using const_pointer = const value_type*;
  using iterator = detail::Iterator<Node, false>;
  using const_iterator = detail::Iterator<Node, true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  // Construction allocates the sentinel and then one cell per element; on
  // failure it releases all it made.
  CIRCULAR_LIST_CONSTEXPR List() : sentinel(Ring::new_sentinel()) {}
  CIRCULAR_LIST_CONSTEXPR explicit List(size_type n) : List() {
    insert(end(), n, value_type());
  }
  CIRCULAR_LIST_CONSTEXPR List(size_type n, const value_type& value) : List() {
    insert(end(), n, value);
  }
  template <typename InputIt, detail::RequireInputIterator<InputIt> = 0>
  CIRCULAR_LIST_CONSTEXPR List(InputIt first, InputIt last) : List() {
    insert(end(), first, last);
  }
  CIRCULAR_LIST_CONSTEXPR List(std::initializer_list<value_type> values)
      : List() {
    Ring::insert(sentinel, values.begin(), values.end());
  }
  CIRCULAR_LIST_CONSTEXPR List(const List& other) : List() {
    Ring::insert(sentinel, other.begin(), other.end());
  }

  // Takes over other's ring; other is left empty, with no ring of its own.
  // Allocates nothing.
  CIRCULAR_LIST_CONSTEXPR List(List&& other) noexcept
      : sentinel(other.sentinel) {
    other.sentinel = nullptr;
  }

  CIRCULAR_LIST_CONSTEXPR ~List() {
    if (sentinel != nullptr) {
      Ring::release(sentinel->next, sentinel);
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
      Ring::assign<true>(ensure_ring(), other.begin(), other.end());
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
    assign(values);
    return *this;
  }

  CIRCULAR_LIST_CONSTEXPR void assign(size_type n, const value_type& value) {
    const value_type copy = value;  // value may be an element about to go
    Ring::assign<true>(ensure_ring(), Repeat(copy, n), Repeat(copy, 0));
  }
  template <typename InputIt, detail::RequireInputIterator<InputIt> = 0>
  CIRCULAR_LIST_CONSTEXPR void assign(InputIt first, InputIt last) {
    Ring::assign<std::is_convertible_v<
        typename std::iterator_traits<InputIt>::iterator_category,
        std::forward_iterator_tag>>(ensure_ring(), first, last);
  }
  CIRCULAR_LIST_CONSTEXPR void assign(
      std::initializer_list<value_type> values) {
    Ring::assign<true>(ensure_ring(), values.begin(), values.end());
  }
#if defined(__cpp_lib_ranges)
  // Replaces the elements with those of rg, as assign(first, last) does.
  template <detail::compatible_range<value_type> R>
  CIRCULAR_LIST_CONSTEXPR void assign_range(R&& rg) {
    Ring::assign<std::forward_iterator<detail::RangeIterator<R>>>(
        ensure_ring(), std::ranges::begin(rg), std::ranges::end(rg));
  }
#endif

  // Iterators: begin() is the first element and end() the sentinel.
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR iterator begin() noexcept {
    return Ring::at(first_cell());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_iterator begin() const noexcept {
    return Ring::at(first_cell());
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR iterator end() noexcept {
    return Ring::at(sentinel);
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_iterator end() const noexcept {
    return Ring::at(sentinel);
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_iterator cbegin() const noexcept {
    return begin();
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR const_iterator cend() const noexcept {
    return end();
  }
  // rbegin(), rend(), crbegin() and crend(), each noexcept, [[nodiscard]]
  // and constexpr as the others: reverse_iterator(end()),
  // reverse_iterator(begin()) and their const_reverse_iterator forms, from
  // detail::LazyMembers.
  using LazyMembers::crbegin;
  using LazyMembers::crend;
  using LazyMembers::rbegin;
  using LazyMembers::rend;

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR bool empty() const noexcept {
    return sentinel == nullptr || sentinel->next == sentinel;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR size_type max_size() const noexcept {
    return static_cast<size_type>(PTRDIFF_MAX) / sizeof(Node);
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
    Node* const cell = Ring::new_cell(std::forward<Args>(args)...);
    Ring::link(before, Chain{cell, cell}, after);
    return Ring::at(cell);
  }
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR reference emplace_front(Args&&... args) {
    return *emplace(begin(), std::forward<Args>(args)...);
  }
  template <typename... Args>
  CIRCULAR_LIST_CONSTEXPR reference emplace_back(Args&&... args) {
    Node* const last = ensure_ring()->prev;
    Node* const cell = Ring::new_cell(std::forward<Args>(args)...);
    Ring::link(last, Chain{cell, cell}, sentinel);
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
    return Ring::at(
        Ring::insert(ensure_position(pos), Repeat(value, n), Repeat(value, 0)));
  }
  // The range may be this list's own: every new cell is made before any is
  // linked in.
  template <typename InputIt, detail::RequireInputIterator<InputIt> = 0>
  CIRCULAR_LIST_CONSTEXPR iterator insert(const_iterator pos, InputIt first,
                                          InputIt last) {
    return Ring::at(Ring::insert(ensure_position(pos), first, last));
  }
  CIRCULAR_LIST_CONSTEXPR iterator
  insert(const_iterator pos, std::initializer_list<value_type> values) {
    return Ring::at(
        Ring::insert(ensure_position(pos), values.begin(), values.end()));
  }
#if defined(__cpp_lib_ranges)
  // The range forms: rg is any input range whose elements convert to
  // value_type, read once; as insert(pos, first, last), they change
  // nothing if an allocation fails. insert_range() returns the first
  // element inserted, or pos when there is none.
  template <detail::compatible_range<value_type> R>
  CIRCULAR_LIST_CONSTEXPR iterator insert_range(const_iterator pos, R&& rg) {
    return Ring::at(Ring::insert(ensure_position(pos), std::ranges::begin(rg),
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
      Ring::drop(sentinel, sentinel->next, sentinel->next->next);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void pop_back() noexcept {
    if (sentinel != nullptr && sentinel->prev != sentinel) {
      Ring::drop(sentinel->prev->prev, sentinel->prev, sentinel);
    }
  }
  // Returns the element after the one erased. Precondition: pos is an
  // element of this list, not end().
  CIRCULAR_LIST_CONSTEXPR iterator erase(const_iterator pos) noexcept {
    Node* const cell = Ring::cell_of(pos);
    CIRCULAR_LIST_EXPECTS(cell != sentinel && cell != nullptr,
                          "erase(end()) of a List");
    Node* const following = cell->next;
    Ring::drop(cell->prev, cell, following);
    return Ring::at(following);
  }
  // Erases [first, last) and returns last.
  CIRCULAR_LIST_CONSTEXPR iterator erase(const_iterator first,
                                         const_iterator last) noexcept {
    Ring::erase(Ring::cell_of(first), Ring::cell_of(last));
    return Ring::at(Ring::cell_of(last));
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
      Ring::transfer(ensure_position(pos), other.sentinel->next,
                     other.sentinel);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, List&& other) {
    splice(pos, other);
  }
  CIRCULAR_LIST_CONSTEXPR void splice(const_iterator pos, List& /*other*/,
                                      const_iterator it) {
    if (pos != it) {
      Node* const cell = Ring::cell_of(it);
      Ring::transfer(ensure_position(pos), cell, cell->next);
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
      Ring::transfer(ensure_position(pos), Ring::cell_of(first),
                     Ring::cell_of(last));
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
    return Ring::remove(sentinel, first_cell(), [copy](const Node* cell) {
      return cell->value == copy;
    });
  }
  template <typename Predicate>
  CIRCULAR_LIST_CONSTEXPR size_type remove_if(Predicate pred) {
    return Ring::remove(sentinel, first_cell(), [&pred](const Node* cell) {
      return pred(cell->value);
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
    return Ring::remove(sentinel, sentinel->next->next,
                        [&pred](const Node* cell) {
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
  // merge(other, comp) stands before merge(other), which calls it, for the
  // reason unique(pred) stands before unique().
  template <typename Compare>
  CIRCULAR_LIST_CONSTEXPR void merge(List& other, Compare comp) {
    if (&other != this && !other.empty()) {
      Ring::merge(ensure_ring(), other.sentinel, comp);
    }
  }
  CIRCULAR_LIST_CONSTEXPR void merge(List& other) { merge(other, Less()); }
  CIRCULAR_LIST_CONSTEXPR void merge(List&& other) { merge(other); }
  template <typename Compare>
  CIRCULAR_LIST_CONSTEXPR void merge(List&& other, Compare comp) {
    merge(other, comp);
  }

  // Sorts the list stably, by < or by comp, relinking its cells; neither
  // copies a value. sort() takes about 25 KB of stack (the radix sort's
  // counts and buckets) and, from 2^18 elements on, a temporary array of
  // at most 16 bytes an element, asked for without throwing (without it,
  // it sorts all the same); sort(comp) takes about 1 KB and allocates
  // nothing.
  //
  // sort() compares values only to find what order the list is in already
  // and to merge a long run in order with the rest, and sorts what is not
  // in order by their digits: linear in n from 512 cells on, whatever the
  // order. A shorter list goes to the merge sort of
  // sort(comp). README.md ("How sort() sorts") has what each way costs.
  //
  // sort(comp) is a merge sort: O(n log n) comparisons, n - 1 on a list
  // already in order. If comp throws, the elements are all still in the
  // list, in an unspecified order.
  //
  // sort() is `constexpr void sort() noexcept`, from detail::LazyMembers.
  using LazyMembers::sort;
  template <typename Compare>
  CIRCULAR_LIST_CONSTEXPR void sort(Compare comp) {
    if (sentinel != nullptr && sentinel->next->next != sentinel) {
      detail::merge_sort(sentinel, comp);
    }
  }

  CIRCULAR_LIST_CONSTEXPR void reverse() noexcept {
    if (sentinel != nullptr) {
      Ring::reverse(sentinel);
    }
  }

  // Writes every element, front to back, each in plain decimal and
  // followed by one blank, then a line feed, and flushes once: to out, or
  // to standard output. An empty list writes the line feed alone. The
  // stream's flags, width, fill and locale play no part and are left as
  // they were. Linear time.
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
  // Where the compiler has <=> and the library <compare>, whether or not
  // the library claims the whole of three-way comparison (libc++ does not).
#if defined(__cpp_impl_three_way_comparison) && defined(__has_include)
#if __cpp_impl_three_way_comparison >= 201907L && __has_include(<compare>)
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend std::strong_ordering operator<=>(
      const List& a, const List& b) noexcept {
    return compare(a, b) <=> 0;
  }
#endif
#endif

 private:
  using Ring = detail::Ring<Node>;
  using Chain = detail::Chain<Node>;
  using Repeat = Ring::Repeat;
  using Less = detail::Less;
  struct EqualTo {
    CIRCULAR_LIST_CONSTEXPR bool operator()(value_type a,
                                            value_type b) const noexcept {
      return a == b;
    }
  };

  // The sentinel, allocated first if this list has none (it was moved from).
  CIRCULAR_LIST_CONSTEXPR Node* ensure_ring() {
    return sentinel != nullptr ? sentinel : make_ring();
  }
  // Only a moved-from list lacks a ring: this stays out of the hot paths.
  CIRCULAR_LIST_COLD CIRCULAR_LIST_CONSTEXPR Node* make_ring() {
    return sentinel = Ring::new_sentinel();
  }

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR Node* first_cell() const noexcept {
    return sentinel != nullptr ? sentinel->next : nullptr;
  }

  // The cell that pos stands for. A list without a ring has only end(),
  // which then becomes its new sentinel, allocated here.
  CIRCULAR_LIST_CONSTEXPR Node* ensure_position(const_iterator pos) {
    Node* const cell = Ring::cell_of(pos);
    CIRCULAR_LIST_EXPECTS(cell != nullptr || sentinel == nullptr,
                          "an iterator that belongs to no List");
    return cell != nullptr ? cell : ensure_ring();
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
  friend class detail::LazyMembers<List>;

  // The sentinel cell, which closes the ring: its next is the first
  // element, its prev the last. Null only in a list that was moved from,
  // which gets a new one when an operation needs it.
  Node* sentinel;
};

namespace detail {
// Writes value in plain decimal at `to`, which has room for the widest
// value, and returns the end of what it wrote: two digits a step, from the
// last, once the length is known.
inline char* write_decimal(char* to, std::int32_t value) noexcept {
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819"
      "2021222324252627282930313233343536373839"
      "4041424344454647484950515253545556575859"
      "6061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto rest = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *to++ = '-';
    rest = 0U - rest;
  }
  int length = 1;
  for (std::uint32_t left = rest;; left /= 10000U, length += 4) {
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
    const std::size_t pair = static_cast<std::size_t>(rest % 100U) * 2;
    rest /= 100U;
    *--digit = kPairs[pair + 1];
    *--digit = kPairs[pair];
  }
  if (rest >= 10U) {
    const std::size_t pair = static_cast<std::size_t>(rest) * 2;
    *--digit = kPairs[pair + 1];
    *--digit = kPairs[pair];
  } else {
    *--digit = static_cast<char>('0' + rest);
  }
  return end;
}
}  // namespace detail

// Out of line: a caller's own loops gain nothing from its code.
CIRCULAR_LIST_NOINLINE inline void List::print(std::ostream& out) const {
  // Values are formatted into a buffer on the stack, which goes to the
  // stream whole whenever the widest value and its blank might not fit.
  constexpr std::ptrdiff_t kWidest = 11;  // "-2147483648"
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
