// SPDX-License-Identifier: MIT
#ifndef BENCH_WORKLOADS_HPP_
#define BENCH_WORKLOADS_HPP_

// The measured loops, shared by the timing benchmark (list_bench) and the
// instruction counter (list_count) so that both measure the same code.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <list>
#include <optional>
#include <vector>

#include <circular_list/list.hpp>

namespace workloads {

// Makes the compiler assume `p` is read and memory written, so that neither
// an allocation nor a load through it can be optimised away.
inline void escape(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

// A cell of List's size and layout, allocated with plain new and delete.
struct Cell {
  std::int32_t value;
  Cell* next;
  Cell* prev;
};

// The floor for a cycle, a stack of bare cells: the least that one
// allocation per element allows.
struct Floor {};

// Allocates `depth` cells, each chained to the one before through its own
// next field, then releases them newest first, the order in which pop_back
// releases cells. It keeps no other record of them and links nothing else.
inline void cycle(Floor& /*floor*/, std::int32_t depth) {
  Cell* top = nullptr;
  for (std::int32_t i = 0; i < depth; ++i) {
    top = new Cell{i, top, nullptr};
  }
  escape(top);
  while (top != nullptr) {
    Cell* const below = top->next;
    delete top;
    top = below;
  }
}

// Grows an empty list to `depth` elements with push_back, then empties it
// again with pop_back.
template <typename Sequence>
inline void cycle(Sequence& list, std::int32_t depth) {
  for (std::int32_t i = 0; i < depth; ++i) {
    list.push_back(i);
  }
  escape(&list);
  for (std::int32_t i = 0; i < depth; ++i) {
    list.pop_back();
  }
}

// A list's whole life: constructs an empty Sequence, pushes `depth`
// elements, pops them all and destroys it.
template <typename Sequence>
inline void life(std::int32_t depth) {
  Sequence list;
  escape(&list);
  cycle(list, depth);
}

// Reads the last element and writes it back incremented, `times` times.
template <typename Sequence>
inline void back_read_write(Sequence& list, std::int64_t times) {
  for (std::int64_t i = 0; i < times; ++i) {
    escape(&list);
    list.back() = list.back() + 1;
  }
}

// Appends `values` to `sequence` with push_back.
template <typename Sequence>
void fill(Sequence& sequence, const std::vector<std::int32_t>& values) {
  std::copy(values.begin(), values.end(), std::back_inserter(sequence));
}

// What List::print writes, written straight from `values`.
inline void print_directly(const std::vector<std::int32_t>& values) {
  for (const std::int32_t value : values) {
    std::cout << value << ' ';
  }
  std::cout << std::endl;
}

// The values a print workload of n elements prints: spread over the whole
// range, so the digits vary as real data's would.
inline std::vector<std::int32_t> print_values(std::int32_t n) {
  std::vector<std::int32_t> values;
  values.reserve(static_cast<std::size_t>(n));
  std::uint32_t state = 12345;
  for (std::int32_t i = 0; i < n; ++i) {
    state = state * 1664525U + 1013904223U;
    values.push_back(static_cast<std::int32_t>(state));
  }
  return values;
}

// The list operations. Each is a class whose constructor is the setup,
// run() the calls measured, and reset() what puts the state back for the
// next run; neither setup nor reset is measured, and kResets says whether
// there is anything to reset. items() is what one run does, the unit the
// figures are given per.

// Inserts a value before an iterator held in the middle of n elements and
// erases it again, kTimes times.
template <typename Sequence>
class InsertEraseMiddle {
 public:
  static constexpr bool kResets = false;
  static constexpr std::int64_t kTimes = 1024;
  explicit InsertEraseMiddle(std::int32_t n) {
    fill(list_, print_values(n));
    middle_ = std::next(list_.begin(), n / 2);
  }
  void run() {
    for (std::int32_t i = 0; i < kTimes; ++i) {
      list_.erase(list_.insert(middle_, i));
    }
    escape(&list_);
  }
  void reset() {}
  [[nodiscard]] static std::int64_t items() { return kTimes; }

 private:
  Sequence list_;
  typename Sequence::iterator middle_;
};

// Pushes `depth` values at the front, then reads and pops them all.
template <typename Sequence>
class FrontCycle {
 public:
  static constexpr bool kResets = false;
  explicit FrontCycle(std::int32_t depth) : depth_(depth) {}
  void run() {
    for (std::int32_t i = 0; i < depth_; ++i) {
      list_.push_front(i);
    }
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < depth_; ++i) {
      sum += list_.front();
      list_.pop_front();
    }
    escape(&sum);
  }
  void reset() {}
  [[nodiscard]] std::int64_t items() const { return depth_; }

 private:
  Sequence list_;
  std::int32_t depth_;
};

// Copy-constructs a list of n values; the copy is destroyed in reset().
template <typename Sequence>
class Copy {
 public:
  static constexpr bool kResets = true;
  explicit Copy(std::int32_t n) { fill(source_, print_values(n)); }
  void run() {
    copy_.emplace(source_);
    escape(&copy_);
  }
  void reset() { copy_.reset(); }
  [[nodiscard]] std::int64_t items() const {
    return static_cast<std::int64_t>(
        std::distance(source_.begin(), source_.end()));
  }

 private:
  Sequence source_;
  std::optional<Sequence> copy_;
};

// Removes the even values from n values.
template <typename Sequence>
class RemoveIf {
 public:
  static constexpr bool kResets = true;
  explicit RemoveIf(std::int32_t n) : values_(print_values(n)) {
    fill(list_, values_);
  }
  void run() {
    list_.remove_if([](std::int32_t v) { return v % 2 == 0; });
    escape(&list_);
  }
  void reset() { list_.assign(values_.begin(), values_.end()); }
  [[nodiscard]] std::int64_t items() const {
    return static_cast<std::int64_t>(values_.size());
  }

 private:
  std::vector<std::int32_t> values_;
  Sequence list_;
};

// Reverses n elements.
template <typename Sequence>
class Reverse {
 public:
  static constexpr bool kResets = false;
  explicit Reverse(std::int32_t n) : n_(n) { fill(list_, print_values(n)); }
  void run() {
    list_.reverse();
    escape(&list_);
  }
  void reset() {}
  [[nodiscard]] std::int64_t items() const { return n_; }

 private:
  Sequence list_;
  std::int32_t n_;
};

// Merges two sorted lists of n values each.
template <typename Sequence>
class Merge {
 public:
  static constexpr bool kResets = true;
  explicit Merge(std::int32_t n) {
    const std::vector<std::int32_t> values = print_values(2 * n);
    first_.assign(values.begin(), values.begin() + n);
    second_.assign(values.begin() + n, values.end());
    std::sort(first_.begin(), first_.end());
    std::sort(second_.begin(), second_.end());
    reset();
  }
  void run() {
    a_.merge(b_);
    escape(&a_);
  }
  void reset() {
    a_.assign(first_.begin(), first_.end());
    b_.assign(second_.begin(), second_.end());
  }
  [[nodiscard]] std::int64_t items() const {
    return static_cast<std::int64_t>(first_.size() + second_.size());
  }

 private:
  std::vector<std::int32_t> first_;
  std::vector<std::int32_t> second_;
  Sequence a_;
  Sequence b_;
};

// Sorts n values, at random or already in order. reset() writes the values
// back into the cells in the order the sort left them.
template <typename Sequence, bool kInOrder>
class Sort {
 public:
  static constexpr bool kResets = true;
  explicit Sort(std::int32_t n) : values_(print_values(n)) {
    if (kInOrder) {
      std::sort(values_.begin(), values_.end());
    }
    fill(list_, values_);
  }
  void run() {
    list_.sort();
    escape(&list_);
  }
  void reset() { std::copy(values_.begin(), values_.end(), list_.begin()); }
  [[nodiscard]] std::int64_t items() const {
    return static_cast<std::int64_t>(values_.size());
  }

 private:
  std::vector<std::int32_t> values_;
  Sequence list_;
};

// Moves a range of k elements from one list to the end of another and back
// again: two splices a run.
template <typename Sequence>
class SpliceRange {
 public:
  static constexpr bool kResets = false;
  explicit SpliceRange(std::int32_t k) {
    fill(from_, print_values(k + 1));
    fill(to_, print_values(1));
    first_ = from_.begin();
    last_ = std::prev(from_.end());
  }
  void run() {
    to_.splice(to_.end(), from_, first_, last_);
    from_.splice(last_, to_, first_, to_.end());
    escape(&from_);
  }
  void reset() {}
  [[nodiscard]] static std::int64_t items() { return 2; }

 private:
  Sequence from_;
  Sequence to_;
  typename Sequence::iterator first_;
  typename Sequence::iterator last_;
};

}  // namespace workloads

#endif  // BENCH_WORKLOADS_HPP_
