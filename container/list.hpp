#ifndef CONTAINER_LIST_HPP_
#define CONTAINER_LIST_HPP_

#include <cstdint>   // std::int32_t
#include <iostream>  // std::cout, used by print()

// A sequence of 32-bit signed integers kept as a circular, doubly linked ring
// of separately allocated cells, closed by a sentinel cell that holds no
// element. The sentinel removes every special case at the ends: the last
// element is always sentinel->prev and the first always sentinel->next, even
// in an empty list, where both point back to the sentinel itself.
//
// Each element costs exactly one allocation of one Node; the list keeps no
// count, no capacity and no spare cells. A List owns its cells and releases
// them when destroyed; it cannot be copied or moved.
class List {
 public:
  // An empty list. Allocates the sentinel; throws std::bad_alloc on failure.
  List() : sentinel(new Node{0, nullptr, nullptr}) {
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
  }

  List(const List&) = delete;
  List& operator=(const List&) = delete;

  ~List() {
    Node* cell = sentinel->next;
    while (cell != sentinel) {
      Node* const following = cell->next;
      delete cell;
      cell = following;
    }
    delete sentinel;
  }

  // Appends a copy of x. Constant time. Throws std::bad_alloc on allocation
  // failure and then leaves the list unchanged.
  void push_back(const std::int32_t& x) {
    Node* const last = sentinel->prev;
    // The ring is linked only once the allocation has succeeded, so a throw
    // leaves it untouched. x is read after the allocation, which is safe
    // even when x refers to an element of this list.
    Node* const cell = new Node{x, sentinel, last};
    last->next = cell;
    sentinel->prev = cell;
  }

  // The last element. Precondition: the list is not empty (an empty list
  // hands out the sentinel's unused value field instead).
  std::int32_t& back() { return sentinel->prev->value; }
  [[nodiscard]] const std::int32_t& back() const {
    return sentinel->prev->value;
  }

  // Removes the last element and releases its cell. Constant time.
  // Precondition: the list is not empty; on an empty list it does nothing.
  void pop_back() {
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

  // Writes every element to standard output, oldest first, each followed by
  // one blank, then a line feed, and flushes. An empty list writes the line
  // feed alone.
  void print() const {
    for (const Node* cell = sentinel->next; cell != sentinel;
         cell = cell->next) {
      std::cout << cell->value << ' ';
    }
    std::cout << std::endl;
  }

 private:
  struct Node {
    std::int32_t value;
    Node* next;
    Node* prev;
  };

  // Read access to the ring for the tests.
  friend class ListProbe;

  Node* sentinel;
};

#endif  // CONTAINER_LIST_HPP_
