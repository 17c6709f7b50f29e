// SPDX-License-Identifier: MIT
#ifndef TESTS_LIST_PROBE_HPP_
#define TESTS_LIST_PROBE_HPP_

// Looks at a list from the inside, and captures what print() writes. Needs
// no test framework, so that the fuzz target can use it too.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <circular_list/list.hpp>

namespace circular_list {

// Which cells a list has, where they live, and whether their links agree.
class ListProbe {
 public:
  // The cell of a list of T.
  template <typename T>
  using Cell = detail::Node<T>;
  static constexpr std::size_t kNodeSize = sizeof(Cell<std::int32_t>);

  template <typename T, typename A>
  static const void* sentinel_cell(const BasicList<T, A>& list) {
    return list.sentinel;
  }

  // The element cells, front to back; at most `limit`, so that a broken
  // ring cannot make the walk run on.
  template <typename T, typename A>
  static std::vector<const void*> cells(const BasicList<T, A>& list,
                                        std::size_t limit = 1 << 20) {
    std::vector<const void*> found;
    if (list.sentinel == nullptr) {
      return found;
    }
    for (const Cell<T>* cell = list.sentinel->next;
         cell != list.sentinel && cell != nullptr && found.size() < limit;
         cell = cell->next) {
      found.push_back(cell);
    }
    return found;
  }

  // Empty when the ring holds exactly `expected`, front to back, else what
  // is wrong with it: following next from the sentinel visits the values in
  // order and comes back, following prev visits them in reverse, every
  // link's partner points back, and the sentinel of a list of a scalar
  // type holds 0. A list without a ring holds nothing. Walks at most one
  // step past the expected length, so a broken ring is reported instead
  // of followed.
  template <typename T, typename A>
  static std::string ring_error(const BasicList<T, A>& list,
                                const std::vector<T>& expected) {
    const Cell<T>* const sentinel = list.sentinel;
    if (sentinel == nullptr) {
      return expected.empty() ? "" : "no ring, but elements expected";
    }
    if constexpr (std::is_scalar_v<T>) {
      if (sentinel->value != T()) {
        return "sentinel value is not 0";
      }
    }
    const std::size_t n = expected.size();
    const Cell<T>* cell = sentinel;
    for (std::size_t i = 0; i <= n; ++i) {
      const Cell<T>* const following = cell->next;
      if (following == nullptr || following->prev != cell) {
        return "next/prev disagree after forward step " + std::to_string(i);
      }
      if (i < n &&
          (following == sentinel || !(following->value == expected[i]))) {
        return "forward step " + std::to_string(i) +
               " does not reach element " + std::to_string(i);
      }
      cell = following;
    }
    if (cell != sentinel) {
      return "forward walk of " + std::to_string(n) +
             " elements does not close";
    }
    for (std::size_t i = 0; i <= n; ++i) {
      const Cell<T>* const preceding = cell->prev;
      if (preceding == nullptr || preceding->next != cell) {
        return "prev/next disagree after backward step " + std::to_string(i);
      }
      if (i < n && (preceding == sentinel ||
                    !(preceding->value == expected[n - 1 - i]))) {
        return "backward step " + std::to_string(i) +
               " does not reach element " + std::to_string(n - 1 - i);
      }
      cell = preceding;
    }
    if (cell != sentinel) {
      return "backward walk of " + std::to_string(n) +
             " elements does not close";
    }
    return "";
  }
};

}  // namespace circular_list

// Each value in decimal followed by a blank: what print() writes before its
// line feed, and what an istream_iterator reads back.
template <typename Values>
std::string Spaced(const Values& values) {
  std::string text;
  for (const std::int32_t value : values) {
    text += std::to_string(value) + ' ';
  }
  return text;
}

// Stands in for a stream's buffer: keeps the bytes and counts the flushes.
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

#endif  // TESTS_LIST_PROBE_HPP_
