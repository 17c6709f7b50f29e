#ifndef TESTS_LIST_PROBE_HPP_
#define TESTS_LIST_PROBE_HPP_

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "container/list.hpp"

namespace circular_list {

// Looks at the ring of a List from the inside: which cells it has, where they
// live, and whether their links agree with each other.
class ListProbe {
 public:
  static constexpr std::size_t kNodeSize = sizeof(List::Node);

  static const void* sentinel_cell(const List& list) { return list.sentinel; }

  // The element cells, oldest first. Call only on a ring that holds.
  static std::vector<const void*> cells(const List& list) {
    std::vector<const void*> found;
    for (const List::Node* cell = list.sentinel->next; cell != list.sentinel;
         cell = cell->next) {
      found.push_back(cell);
    }
    return found;
  }

  // Whether the ring holds exactly `expected`, oldest first: following next
  // from the sentinel visits the values in order and comes back, following
  // prev visits them in reverse, every link's partner points back, and the
  // sentinel holds 0. Walks at most one step past the expected length, so a
  // broken ring fails instead of looping.
  static ::testing::AssertionResult ring_holds(
      const List& list, const std::vector<std::int32_t>& expected) {
    const List::Node* const sentinel = list.sentinel;
    if (sentinel == nullptr) {
      return ::testing::AssertionFailure() << "no sentinel";
    }
    if (sentinel->value != 0) {
      return ::testing::AssertionFailure()
             << "sentinel value " << sentinel->value;
    }
    const std::size_t n = expected.size();
    const List::Node* cell = sentinel;
    for (std::size_t i = 0; i <= n; ++i) {
      const List::Node* const following = cell->next;
      if (following == nullptr || following->prev != cell) {
        return ::testing::AssertionFailure()
               << "next/prev disagree after forward step " << i;
      }
      if (i < n && (following == sentinel || following->value != expected[i])) {
        return ::testing::AssertionFailure()
               << "forward step " << i << " does not reach " << expected[i];
      }
      cell = following;
    }
    if (cell != sentinel) {
      return ::testing::AssertionFailure()
             << "forward walk of " << n << " elements does not close";
    }
    for (std::size_t i = 0; i <= n; ++i) {
      const List::Node* const preceding = cell->prev;
      if (preceding == nullptr || preceding->next != cell) {
        return ::testing::AssertionFailure()
               << "prev/next disagree after backward step " << i;
      }
      if (i < n &&
          (preceding == sentinel || preceding->value != expected[n - 1 - i])) {
        return ::testing::AssertionFailure()
               << "backward step " << i << " does not reach "
               << expected[n - 1 - i];
      }
      cell = preceding;
    }
    if (cell != sentinel) {
      return ::testing::AssertionFailure()
             << "backward walk of " << n << " elements does not close";
    }
    return ::testing::AssertionSuccess();
  }
};

}  // namespace circular_list

// Stands in for standard output's buffer: keeps the bytes and counts the
// flushes.
class CapturedOutput : public std::stringbuf {
 public:
  int flushes = 0;
  std::size_t held_at_last_flush = 0;

 protected:
  int sync() override {
    ++flushes;
    held_at_last_flush = str().size();
    return 0;
  }
};

// What print() writes for `list`, captured from standard output; checks too
// that print() flushes once, after its last byte.
inline std::string printed(const circular_list::List& list) {
  CapturedOutput captured;
  std::streambuf* const original = std::cout.rdbuf(&captured);
  list.print();
  std::cout.rdbuf(original);
  std::string text = captured.str();
  EXPECT_EQ(captured.flushes, 1) << "print() flushes once";
  EXPECT_EQ(captured.held_at_last_flush, text.size()) << "flushed too early";
  return text;
}

#endif  // TESTS_LIST_PROBE_HPP_
