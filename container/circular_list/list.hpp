// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_LIST_HPP_
#define CIRCULAR_LIST_LIST_HPP_

#include <cassert>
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
#include "config.hpp"      // CIRCULAR_LIST_CONSTEXPR, CIRCULAR_LIST_COLD
#include "merge_sort.hpp"  // detail::merge_sort, used by sort(comp)
#include "value_sort.hpp"  // detail::ValueSort, used by sort()

#if defined(__cpp_impl_three_way_comparison) && defined(__has_include)
#if __has_include(<compare>)
#include <compare>  // std::strong_ordering, for operator<=>
#endif
#endif

// Where CIRCULAR_LIST_GDB_PRINTERS is defined as the path of the gdb
// pretty-printers (gdb/circular_list_printers.py, installed under
// share/circular_list/gdb; the CMake target circular_list::gdb_printers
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
// every difference. Preconditions that are cheap to check are checked with
// assert() where assertions are on.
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
    operator Iterator<kTo>() const noexcept {
      return Iterator<kTo>(cell_);
    }

    [[nodiscard]] reference operator*() const noexcept { return cell_->value; }
    [[nodiscard]] pointer operator->() const noexcept { return &cell_->value; }

    Iterator& operator++() noexcept {
      cell_ = cell_->next;
      return *this;
    }
    Iterator operator++(int) noexcept {
      const Iterator before = *this;
      ++*this;
      return before;
    }
    Iterator& operator--() noexcept {
      cell_ = cell_->prev;
      return *this;
    }
    Iterator operator--(int) noexcept {
      const Iterator before = *this;
      --*this;
      return before;
    }

    [[nodiscard]] friend bool operator==(Iterator a, Iterator b) noexcept {
      return a.cell_ == b.cell_;
    }
    [[nodiscard]] friend bool operator!=(Iterator a, Iterator b) noexcept {
      return a.cell_ != b.cell_;
    }

   private:
    friend class List;
    friend class Iterator<!kConst>;
    explicit Iterator(Node* cell) noexcept : cell_(cell) {}

    Node* cell_ = nullptr;
  };

  template <typename It>
  using RequireInputIterator =
      std::enable_if_t<std::is_convertible_v<
                           typename std::iterator_traits<It>::iterator_category,
                           std::input_iterator_tag>,
                       int>;

 public:
  // Construction allocates the sentinel and then one cell per element; on
  // failure it releases all it made.
  List() : sentinel(new_sentinel()) {}
  explicit List(size_type n) : List() { insert(end(), n, value_type()); }
  List(size_type n, const value_type& value) : List() {
    insert(end(), n, value);
  }
  template <typename InputIt, RequireInputIterator<InputIt> = 0>
  List(InputIt first, InputIt last) : List() {
    insert(end(), first, last);
  }
  List(std::initializer_list<value_type> values) : List() {
    insert(end(), values.begin(), values.end());
  }
  List(const List& other) : List() {
    insert(end(), other.begin(), other.end());
  }

  // Takes over other's ring; other is left empty, with no ring of its own.
  // Allocates nothing.
  List(List&& other) noexcept : sentinel(other.sentinel) {
    other.sentinel = nullptr;
  }

  ~List() {
    if (sentinel != nullptr) {
      release(sentinel->next, sentinel);
      delete sentinel;
    }
  }

  // Copy assignment and assign() overwrite the values of the cells the list
  // has, release the cells it no longer needs and allocate only the ones it
  // lacks. They are all-or-nothing: a failed allocation leaves the list as
  // it was. The values may come from this list itself. Linear time.
  List& operator=(const List& other) {
    if (this != &other) {
      assign(other.begin(), other.end());
    }
    return *this;
  }

  // Releases this list's cells and takes over other's; other is left empty,
  // with this list's former ring. Allocates nothing.
  List& operator=(List&& other) noexcept {
    if (this != &other) {
      swap(other);
      other.clear();
    }
    return *this;
  }

  List& operator=(std::initializer_list<value_type> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  void assign(size_type n, const value_type& value) {
    const value_type copy = value;  // value may be an element about to go
    assign(Repeat(copy, n), Repeat(copy, 0));
  }
  template <typename InputIt, RequireInputIterator<InputIt> = 0>
  void assign(InputIt first, InputIt last) {
    Node* const s = ensure_ring();
    if constexpr (std::is_convertible_v<
                      typename std::iterator_traits<InputIt>::iterator_category,
                      std::forward_iterator_tag>) {
      // The cells for what the list lacks are made before any value is
      // overwritten, so that a failure changes nothing.
      Node* stop = s->next;
      InputIt rest = first;
      for (; stop != s && rest != last; ++rest) {
        stop = stop->next;
      }
      const Chain extra = make_chain(rest, last);
      for (Node* cell = s->next; cell != stop; cell = cell->next, ++first) {
        cell->value = value_type(*first);
      }
      erase(const_iterator(stop), end());
      link_before(s, extra);
    } else {
      // A single pass: every new value is read into a new cell first.
      const Chain fresh = make_chain(first, last);
      clear();
      link_before(s, fresh);
    }
  }
  void assign(std::initializer_list<value_type> values) {
    assign(values.begin(), values.end());
  }

  // Iterators: begin() is the first element and end() the sentinel.
  [[nodiscard]] iterator begin() noexcept { return iterator(first_cell()); }
  [[nodiscard]] const_iterator begin() const noexcept {
    return const_iterator(first_cell());
  }
  [[nodiscard]] iterator end() noexcept { return iterator(sentinel); }
  [[nodiscard]] const_iterator end() const noexcept {
    return const_iterator(sentinel);
  }
  [[nodiscard]] reverse_iterator rbegin() noexcept {
    return reverse_iterator(end());
  }
  [[nodiscard]] const_reverse_iterator rbegin() const noexcept {
    return const_reverse_iterator(end());
  }
  [[nodiscard]] reverse_iterator rend() noexcept {
    return reverse_iterator(begin());
  }
  [[nodiscard]] const_reverse_iterator rend() const noexcept {
    return const_reverse_iterator(begin());
  }
  [[nodiscard]] const_iterator cbegin() const noexcept { return begin(); }
  [[nodiscard]] const_iterator cend() const noexcept { return end(); }
  [[nodiscard]] const_reverse_iterator crbegin() const noexcept {
    return rbegin();
  }
  [[nodiscard]] const_reverse_iterator crend() const noexcept { return rend(); }

  [[nodiscard]] bool empty() const noexcept {
    return sentinel == nullptr || sentinel->next == sentinel;
  }
  [[nodiscard]] size_type max_size() const noexcept {
    return static_cast<size_type>(std::numeric_limits<difference_type>::max()) /
           sizeof(Node);
  }

  // The first and the last element. Precondition: the list is not empty.
  // Where assertions are off, an empty list with a ring hands out the
  // sentinel's unused value field.
  [[nodiscard]] reference front() noexcept {
    assert(!empty() && "front() of an empty List");
    return sentinel->next->value;
  }
  [[nodiscard]] const_reference front() const noexcept {
    assert(!empty() && "front() of an empty List");
    return sentinel->next->value;
  }
  [[nodiscard]] reference back() noexcept {
    assert(!empty() && "back() of an empty List");
    return sentinel->prev->value;
  }
  [[nodiscard]] const_reference back() const noexcept {
    assert(!empty() && "back() of an empty List");
    return sentinel->prev->value;
  }

  // Adding elements: each new element is one allocation, made before the
  // ring is touched, so a failed allocation leaves the list unchanged. A
  // value given by reference may be an element of this list. Constant time
  // per element.
  template <typename... Args>
  reference emplace_front(Args&&... args) {
    return *emplace(begin(), std::forward<Args>(args)...);
  }
  // Not emplace(end()): finding the position that way would cost push_back()
  // about three instructions more per element.
  template <typename... Args>
  reference emplace_back(Args&&... args) {
    Node* const last = ensure_ring()->prev;
    Node* const cell = new_cell(std::forward<Args>(args)...);
    link(cell, cell, last, sentinel);
    return cell->value;
  }
  void push_front(const value_type& x) { emplace_front(x); }
  void push_front(value_type&& x) { emplace_front(x); }
  void push_back(const value_type& x) { emplace_back(x); }
  void push_back(value_type&& x) { emplace_back(x); }

  // Inserts before pos and returns the first element inserted, or pos when
  // there is none. Precondition: pos is in this list.
  template <typename... Args>
  iterator emplace(const_iterator pos, Args&&... args) {
    Node* const after = ensure_position(pos);
    Node* const before = after->prev;
    Node* const cell = new_cell(std::forward<Args>(args)...);
    link(cell, cell, before, after);
    return iterator(cell);
  }
  iterator insert(const_iterator pos, const value_type& x) {
    return emplace(pos, x);
  }
  iterator insert(const_iterator pos, value_type&& x) {
    return emplace(pos, x);
  }
  iterator insert(const_iterator pos, size_type n, const value_type& value) {
    return insert(pos, Repeat(value, n), Repeat(value, 0));
  }
  // The range may be this list's own: every new cell is made before any is
  // linked in.
  template <typename InputIt, RequireInputIterator<InputIt> = 0>
  iterator insert(const_iterator pos, InputIt first, InputIt last) {
    Node* const at = ensure_position(pos);
    const Chain chain = make_chain(first, last);
    link_before(at, chain);
    return iterator(chain.first != nullptr ? chain.first : at);
  }
  iterator insert(const_iterator pos,
                  std::initializer_list<value_type> values) {
    return insert(pos, values.begin(), values.end());
  }

  // Removing elements releases their cells and allocates nothing. Constant
  // time per element; pop_front() and pop_back() do nothing on an empty list.
  void pop_front() noexcept {
    Node* const s = sentinel;
    if (s != nullptr && s->next != s) {
      drop(s, s->next, s->next->next);
    }
  }
  void pop_back() noexcept {
    Node* const s = sentinel;
    if (s != nullptr && s->prev != s) {
      drop(s->prev->prev, s->prev, s);
    }
  }
  // Returns the element after the one erased. Precondition: pos is an
  // element of this list, not end().
  iterator erase(const_iterator pos) noexcept {
    assert(pos.cell_ != sentinel && pos.cell_ != nullptr &&
           "erase(end()) of a List");
    Node* const following = pos.cell_->next;
    drop(pos.cell_->prev, pos.cell_, following);
    return iterator(following);
  }
  // Erases [first, last) and returns last.
  iterator erase(const_iterator first, const_iterator last) noexcept {
    if (first != last) {
      unlink(first.cell_->prev, last.cell_);
      release(first.cell_, last.cell_);
    }
    return iterator(last.cell_);
  }
  void clear() noexcept { erase(begin(), end()); }

  // Makes the list n elements long: erases those past the n-th, or appends
  // copies of value (0 for the first form) until there are n. Linear in n.
  void resize(size_type n) { resize(n, value_type()); }
  void resize(size_type n, const value_type& value) {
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
  void swap(List& other) noexcept {
    Node* const mine = sentinel;
    sentinel = other.sentinel;
    other.sentinel = mine;
  }

  // List operations. They relink cells, never copy or allocate one (but for
  // the ring of a list that has none), and iterators follow their elements.

  // Moves all of other, its element at it, or its range [first, last) to
  // before pos; other may be this list but for the first form. Constant
  // time. Precondition: pos is not in the range moved.
  void splice(const_iterator pos, List& other) {
    assert(&other != this && "splice() of a List into itself");
    if (!other.empty()) {
      transfer(ensure_position(pos), other.sentinel->next,
               other.sentinel->prev);
    }
  }
  void splice(const_iterator pos, List&& other) { splice(pos, other); }
  void splice(const_iterator pos, List& /*other*/, const_iterator it) {
    if (pos != it) {
      transfer(ensure_position(pos), it.cell_, it.cell_);
    }
  }
  void splice(const_iterator pos, List&& other, const_iterator it) {
    splice(pos, other, it);
  }
  void splice(const_iterator pos, List& /*other*/, const_iterator first,
              const_iterator last) {
    if (first != last) {
      transfer(ensure_position(pos), first.cell_, last.cell_->prev);
    }
  }
  void splice(const_iterator pos, List&& other, const_iterator first,
              const_iterator last) {
    splice(pos, other, first, last);
  }

  // Erase the elements equal to value, or those for which pred holds, and
  // return how many they erased; pred is applied once to every element, in
  // order. The cells are unlinked as the walk goes and released once it is
  // over, so that value, or whatever pred refers to, may be an element that
  // goes. Linear time.
  size_type remove(const value_type& value) noexcept {
    const value_type copy = value;  // read once, not after every unlink
    return remove_if([copy](value_type x) { return x == copy; });
  }
  template <typename Predicate>
  size_type remove_if(Predicate pred);

  // Erases every element equal to (for the second form, for which pred
  // holds with) the last element kept before it, and returns how many it
  // erased; pred(kept, element) is applied once to every element but the
  // first. Released as by remove(). Linear time.
  size_type unique() noexcept { return unique(EqualTo()); }
  template <typename BinaryPredicate>
  size_type unique(BinaryPredicate pred);

  // Moves every element of other into this list, in order; where elements
  // are equivalent, this list's come first. At most n + m - 1 comparisons.
  // Precondition: both lists are sorted by the same order (< for the first
  // form).
  void merge(List& other) { merge(other, Less()); }
  void merge(List&& other) { merge(other); }
  template <typename Compare>
  void merge(List& other, Compare comp);
  template <typename Compare>
  void merge(List&& other, Compare comp) {
    merge(other, comp);
  }

  // Sorts the list stably, by < or by comp, relinking its cells; neither
  // allocates or copies a value, and both use at most 32 KB of stack a
  // frame.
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
  void sort() noexcept {
    if (sentinel != nullptr) {
      detail::ValueSort<Node>::sort(sentinel);
    }
  }
  template <typename Compare>
  void sort(Compare comp) {
    if (sentinel != nullptr && sentinel->next->next != sentinel) {
      detail::merge_sort(sentinel, comp);
    }
  }

  void reverse() noexcept {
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
  [[nodiscard]] friend bool operator==(const List& a, const List& b) noexcept {
    return compare(a, b) == 0;
  }
  [[nodiscard]] friend bool operator!=(const List& a, const List& b) noexcept {
    return compare(a, b) != 0;
  }
  [[nodiscard]] friend bool operator<(const List& a, const List& b) noexcept {
    return compare(a, b) < 0;
  }
  [[nodiscard]] friend bool operator<=(const List& a, const List& b) noexcept {
    return compare(a, b) <= 0;
  }
  [[nodiscard]] friend bool operator>(const List& a, const List& b) noexcept {
    return compare(a, b) > 0;
  }
  [[nodiscard]] friend bool operator>=(const List& a, const List& b) noexcept {
    return compare(a, b) >= 0;
  }
#if defined(__cpp_lib_three_way_comparison)
  [[nodiscard]] friend std::strong_ordering operator<=>(
      const List& a, const List& b) noexcept {
    return compare(a, b) <=> 0;
  }
#endif

 private:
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

    Repeat(const value_type& value, size_type left) noexcept
        : value_(&value), left_(left) {}
    reference operator*() const noexcept { return *value_; }
    Repeat& operator++() noexcept {
      --left_;
      return *this;
    }
    friend bool operator==(const Repeat& a, const Repeat& b) noexcept {
      return a.left_ == b.left_;
    }
    friend bool operator!=(const Repeat& a, const Repeat& b) noexcept {
      return a.left_ != b.left_;
    }

   private:
    const value_type* value_;
    size_type left_;
  };

  using Less = detail::Less;
  struct EqualTo {
    bool operator()(value_type a, value_type b) const noexcept {
      return a == b;
    }
  };

  // The one-cell ring of an empty list.
  static Node* new_sentinel() {
    Node* const s = new Node{0, nullptr, nullptr};
    s->next = s;
    s->prev = s;
    return s;
  }

  // A cell holding the value made of args, with null links; the value is
  // read once the allocation has succeeded.
  template <typename... Args>
  static Node* new_cell(Args&&... args) {
    return new Node{value_type(std::forward<Args>(args)...), nullptr, nullptr};
  }

  // The sentinel, allocated first if this list has none (it was moved from).
  Node* ensure_ring() { return sentinel != nullptr ? sentinel : make_ring(); }
  // Only a moved-from list lacks a ring: this stays out of the hot paths.
  CIRCULAR_LIST_COLD Node* make_ring() { return sentinel = new_sentinel(); }

  [[nodiscard]] Node* first_cell() const noexcept {
    return sentinel != nullptr ? sentinel->next : nullptr;
  }

  // The cell that pos stands for. A list without a ring has only end(),
  // which then becomes its new sentinel, allocated here.
  Node* ensure_position(const_iterator pos) {
    assert((pos.cell_ != nullptr || sentinel == nullptr) &&
           "an iterator that belongs to no List");
    return pos.cell_ != nullptr ? pos.cell_ : ensure_ring();
  }

  // The two steps every other change of the ring is made of: link the chain
  // first..last in between the adjacent cells before and after, and unlink
  // all that lies between before and after, which become adjacent. The
  // cells unlinked keep their own links.
  static void link(Node* first, Node* last, Node* before,
                   Node* after) noexcept {
    last->next = after;
    after->prev = last;
    before->next = first;
    first->prev = before;
  }
  static void unlink(Node* before, Node* after) noexcept {
    before->next = after;
    after->prev = before;
  }

  // Links a chain from make_chain(), whose prev links are set, in before pos.
  static void link_before(Node* pos, const Chain& chain) noexcept {
    if (chain.first != nullptr) {
      link(chain.first, chain.last, pos->prev, pos);
    }
  }

  // Moves first..last, from whatever ring holds it, to just before pos.
  static void transfer(Node* pos, Node* first, Node* last) noexcept {
    unlink(first->prev, last->next);
    link(first, last, pos->prev, pos);
  }

  // Unlinks cell from between its neighbours before and after and releases
  // it. Its links are cleared first: an iterator left on it by mistake then
  // leads nowhere rather than back into the ring, until the block is reused.
  static void drop(Node* before, Node* cell, Node* after) noexcept {
    unlink(before, after);
    cell->next = nullptr;
    cell->prev = nullptr;
    delete cell;
  }

  // Releases the cells from first, following next, up to but not
  // including stop.
  static void release(Node* first, const Node* stop) noexcept {
    while (first != stop) {
      Node* const following = first->next;
      delete first;
      first = following;
    }
  }

  // Allocates one cell for each value of [first, last), chained in order
  // with their prev links set, but the first one's, which linking the chain
  // in sets. On failure it releases what it made. The chain is built after
  // a cell on the stack, so that every cell is appended after another one;
  // as the newest cell's next is null, the clean-up needs only that cell.
  template <typename InputIt>
  static Chain make_chain(InputIt first, InputIt last) {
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

  // Unlinks every cell from `first` on, up to the sentinel, for which
  // doomed(cell) holds, and releases them once the walk is over, or when
  // doomed throws. Returns how many it unlinked.
  template <typename Doomed>
  size_type remove_cells(Node* first, Doomed doomed);

  // Negative, zero or positive as a orders before, with or after b.
  static int compare(const List& a, const List& b) noexcept {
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

// The cells unlinked are chained after a cell on the stack, each null-ended
// as it comes, so that the clean-up that releases them needs only that cell.
template <typename Doomed>
List::size_type List::remove_cells(Node* first, Doomed doomed) {
  Node head{0, nullptr, nullptr};
  Chain unlinked{&head, &head};
  const detail::Guard release_unlinked(
      [&head] { release(head.next, nullptr); });
  size_type removed = 0;
  Node* const s = sentinel;
  for (Node* cell = first; cell != s;) {
    Node* const following = cell->next;
    if (doomed(cell)) {
      unlink(cell->prev, following);
      cell->next = nullptr;
      unlinked.append(cell);
      ++removed;
    }
    cell = following;
  }
  return removed;
}

template <typename Predicate>
List::size_type List::remove_if(Predicate pred) {
  return remove_cells(first_cell(),
                      [&pred](const Node* cell) { return pred(cell->value); });
}

template <typename BinaryPredicate>
List::size_type List::unique(BinaryPredicate pred) {
  if (empty()) {
    return 0;
  }
  // The last cell kept is always the one before the cell looked at.
  return remove_cells(sentinel->next->next, [&pred](const Node* cell) {
    return pred(cell->prev->value, cell->value);
  });
}

// Each comparison places one element: a run of other's cells that orders
// before `here` moves in front of it, and the cell of other that ended the
// run does not order before `here`, which is therefore placed without being
// compared again.
template <typename Compare>
void List::merge(List& other, Compare comp) {
  if (&other == this || other.empty()) {
    return;
  }
  Node* const s = ensure_ring();
  Node* const from = other.sentinel;
  for (Node* here = s->next; here != s; here = here->next) {
    Node* const first = from->next;
    if (comp(first->value, here->value)) {
      Node* last = first;
      while (last->next != from && comp(last->next->value, here->value)) {
        last = last->next;
      }
      transfer(here, first, last);
      if (from->next == from) {
        return;
      }
    }
  }
  transfer(s, from->next, from->prev);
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
inline void swap(List& a, List& b) noexcept { a.swap(b); }

// Erase the elements of list that compare equal to value, or for which pred
// holds, and return how many they erased. value's type is the caller's, as
// in the standard erase(): erase(list, 2.5) erases nothing.
template <typename U>
List::size_type erase(List& list, const U& value) {
  return list.remove_if([&value](List::value_type x) { return x == value; });
}
template <typename Predicate>
List::size_type erase_if(List& list, Predicate pred) {
  return list.remove_if(pred);
}

}  // namespace circular_list

#endif  // CIRCULAR_LIST_LIST_HPP_
