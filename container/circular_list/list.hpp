// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_LIST_HPP_
#define CIRCULAR_LIST_LIST_HPP_

#include <charconv>  // std::to_chars, used by print()
#include <cstddef>   // std::size_t, std::ptrdiff_t
#include <cstdint>   // std::int32_t, std::uint32_t
#include <initializer_list>
#include <iostream>  // std::cout, used by print()
#include <iterator>  // std::bidirectional_iterator_tag, std::reverse_iterator
#include <limits>    // std::numeric_limits, used by max_size() and print()
#include <type_traits>
#include <utility>  // std::forward, std::move

#include "chain.hpp"       // detail::Chain, detail::Guard
#include "config.hpp"      // CIRCULAR_LIST_CONSTEXPR, CIRCULAR_LIST_EXPECTS
#include "merge_sort.hpp"  // detail::merge_sort, used by sort(comp)
#include "value_sort.hpp"  // detail::ValueSort, used by sort()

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

  // Cells outside any ring, chained by next; see detail::Chain.
  using Chain = detail::Chain<Node>;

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
  // with their prev links set; the first one's points at the stack cell the
  // chain was built after until linking the chain in sets it. On failure it
  // releases what it made. The chain is built after a cell on the stack, so
  // that every cell is appended after another one; as the newest cell's next is
  // null, the clean-up needs only that cell.
  template <typename It, typename Sent>
  CIRCULAR_LIST_CONSTEXPR static Chain make_chain(It first, Sent last) {
    Node head{0, nullptr, nullptr};
    Chain chain{&head, &head};
    detail::Guard release_made([&head] { release(head.next, nullptr); });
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
      detail::Guard release_extra([&extra] { release(extra.first, nullptr); });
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
    const detail::Guard release_unlinked(
        [&head] { release(head.next, nullptr); });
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
  // Not emplace(end()), and the sentinel read again after the allocation
  // rather than kept across it: both of the others cost more instructions
  // in the "cycle" and "life" rows of the benchmarks.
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
  // allocates or copies a value. sort() takes about 25 KB of stack (the
  // radix sort's counts and buckets), sort(comp) about 1 KB.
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
  CIRCULAR_LIST_CONSTEXPR void sort() noexcept {
    if (sentinel != nullptr) {
      detail::ValueSort<Node>::sort(sentinel);
    }
  }
  template <typename Compare>
  CIRCULAR_LIST_CONSTEXPR void sort(Compare comp) {
    if (sentinel != nullptr && sentinel->next->next != sentinel) {
      detail::merge_sort(sentinel, comp);
    }
  }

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
  using Less = detail::Less;
  struct EqualTo {
    CIRCULAR_LIST_CONSTEXPR bool operator()(value_type a,
                                            value_type b) const noexcept {
      return a == b;
    }
  };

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
