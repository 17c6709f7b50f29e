#ifndef CIRCULAR_LIST_CONTAINER_LIST_HPP_
#define CIRCULAR_LIST_CONTAINER_LIST_HPP_

#include <cassert>
#include <charconv>  // std::to_chars, used by print()
#include <cstddef>   // std::size_t, std::ptrdiff_t
#include <cstdint>   // std::int32_t
#include <iostream>  // std::cout, used by print()
#include <iterator>  // std::bidirectional_iterator_tag

namespace circular_list {

// A sequence of 32-bit signed integers kept as a circular, doubly linked ring
// of separately allocated cells, closed by a sentinel cell that holds no
// element. The sentinel removes every special case at the ends: the last
// element is always sentinel->prev and the first always sentinel->next, even
// in an empty list, where both point back to the sentinel itself.
//
// Each element costs exactly one allocation of one Node; the list keeps no
// count, no capacity and no spare cells, and is one pointer wide. A List owns
// its cells and releases them when destroyed. It can be moved and swapped,
// not copied. Elements are read through iterators and changed in place only
// through back().
class List {
  struct Node;

 public:
  class const_iterator;

  using value_type = std::int32_t;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  using pointer = value_type*;
  using const_pointer = const value_type*;
  using iterator = const_iterator;

  // An empty list. Allocates the sentinel; throws std::bad_alloc on failure.
  List() : sentinel(new Node{0, nullptr, nullptr}) {
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
  }

  // Takes over other's cells and gives other a new empty ring, so a
  // moved-from list stays usable. Allocates that ring's sentinel: throws
  // std::bad_alloc on failure and then leaves other as it was.
  // NOLINTNEXTLINE(performance-noexcept-move-constructor): it allocates.
  List(List&& other) : List() { swap(other); }

  // Releases this list's cells and takes over other's, leaving other empty.
  // Allocates nothing.
  List& operator=(List&& other) noexcept {
    if (this != &other) {
      swap(other);
      other.release_elements();
    }
    return *this;
  }

  List(const List&) = delete;
  List& operator=(const List&) = delete;

  ~List() {
    release_elements();
    delete sentinel;
  }

  [[nodiscard]] bool empty() const noexcept {
    return sentinel->next == sentinel;
  }

  // Iterators stay valid until their own element is removed; end() stays
  // valid for the life of the ring.
  [[nodiscard]] const_iterator begin() const noexcept;
  [[nodiscard]] const_iterator end() const noexcept;

  // The last element. Precondition: the list is not empty. Where assertions
  // are off, an empty list hands out the sentinel's unused value field.
  [[nodiscard]] reference back() noexcept {
    assert(!empty() && "back() of an empty List");
    return sentinel->prev->value;
  }
  [[nodiscard]] const_reference back() const noexcept {
    assert(!empty() && "back() of an empty List");
    return sentinel->prev->value;
  }

  // Appends a copy of x. Constant time. Throws std::bad_alloc on allocation
  // failure and then leaves the list unchanged.
  void push_back(const value_type& x) {
    Node* const last = sentinel->prev;
    // The ring is linked only once the allocation has succeeded, so a throw
    // leaves it untouched. x is read after the allocation, which is safe
    // even when x refers to an element of this list.
    Node* const cell = new Node{x, sentinel, last};
    last->next = cell;
    sentinel->prev = cell;
  }

  // Removes the last element and releases its cell. Constant time. On an
  // empty list it does nothing.
  void pop_back() noexcept {
    Node* const last = sentinel->prev;
    if (last == sentinel) {
      return;
    }
    Node* const before = last->prev;
    before->next = sentinel;
    sentinel->prev = before;
    last->prev = nullptr;
    last->next = nullptr;
    delete last;
  }

  // Exchanges the two rings; iterators follow their elements.
  void swap(List& other) noexcept {
    Node* const mine = sentinel;
    sentinel = other.sentinel;
    other.sentinel = mine;
  }
  friend void swap(List& a, List& b) noexcept { a.swap(b); }

  // Writes every element to standard output, oldest first, each in plain
  // decimal and followed by one blank, then a line feed, and flushes once.
  // An empty list writes the line feed alone. The stream's flags, width,
  // fill and locale play no part and are left as they were. Linear time.
  void print() const {
    // Each value is formatted into a buffer on the stack, which goes to the
    // stream whole whenever the next value might not fit.
    constexpr std::ptrdiff_t kLongest = 12;  // "-2147483648 "
    char buffer[512];
    char* const limit = buffer + sizeof buffer;
    char* out = buffer;
    for (const Node* cell = sentinel->next; cell != sentinel;
         cell = cell->next) {
      // Room for the longest value and the final line feed.
      if (limit - out <= kLongest) {
        std::cout.write(buffer, out - buffer);
        out = buffer;
      }
      out = std::to_chars(out, limit, cell->value).ptr;
      *out++ = ' ';
    }
    *out++ = '\n';
    std::cout.write(buffer, out - buffer);
    std::cout.flush();
  }

 private:
  struct Node {
    value_type value;
    Node* next;
    Node* prev;
  };

  void release_elements() noexcept {
    Node* cell = sentinel->next;
    while (cell != sentinel) {
      Node* const following = cell->next;
      delete cell;
      cell = following;
    }
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
  }

  // Read access to the ring for the tests.
  friend class ListProbe;

  Node* sentinel;
};

// Walks the ring in either direction; end() is the sentinel. Reads only.
class List::const_iterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = List::value_type;
  using difference_type = List::difference_type;
  using pointer = List::const_pointer;
  using reference = List::const_reference;

  // A value-initialised iterator belongs to no list; any two compare equal.
  const_iterator() noexcept = default;

  [[nodiscard]] reference operator*() const noexcept { return cell_->value; }
  [[nodiscard]] pointer operator->() const noexcept { return &cell_->value; }

  const_iterator& operator++() noexcept {
    cell_ = cell_->next;
    return *this;
  }
  const_iterator operator++(int) noexcept {
    const const_iterator before = *this;
    ++*this;
    return before;
  }
  const_iterator& operator--() noexcept {
    cell_ = cell_->prev;
    return *this;
  }
  const_iterator operator--(int) noexcept {
    const const_iterator before = *this;
    --*this;
    return before;
  }

  [[nodiscard]] friend bool operator==(const_iterator a,
                                       const_iterator b) noexcept {
    return a.cell_ == b.cell_;
  }
  [[nodiscard]] friend bool operator!=(const_iterator a,
                                       const_iterator b) noexcept {
    return a.cell_ != b.cell_;
  }

 private:
  friend class List;
  explicit const_iterator(const Node* cell) noexcept : cell_(cell) {}

  const Node* cell_ = nullptr;
};

inline List::const_iterator List::begin() const noexcept {
  return const_iterator(sentinel->next);
}

inline List::const_iterator List::end() const noexcept {
  return const_iterator(sentinel);
}

}  // namespace circular_list

#endif  // CIRCULAR_LIST_CONTAINER_LIST_HPP_
