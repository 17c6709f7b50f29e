// SPDX-License-Identifier: MIT
#ifndef BENCH_WORKLOADS_HPP_
#define BENCH_WORKLOADS_HPP_

// The measured workloads, shared by the timing benchmark (list_bench) and
// the instruction counter (count) so that both measure the same code. Each
// is a class template over the container it runs on: its constructor is
// the setup, run() the calls measured, and reset() what puts the state back
// for the next run (kResets says whether there is anything to put back);
// neither setup nor reset is measured. items() is what one run does, the
// unit the figures are given per.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <list>
#include <optional>
#include <type_traits>
#include <vector>

#include <circular_list/list.hpp>

namespace workloads {

using circular_list::List;
using StdList = std::list<std::int32_t>;

// The floor for push and pop: a stack of bare cells of List's size and
// layout, each chained to the one before through its own next field and
// released newest first, as pop_back releases them. One allocation per
// element and nothing else: it links no neighbour and keeps no sentinel.
class Floor {
 public:
  Floor() = default;
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;
  ~Floor() {
    while (top_ != nullptr) {
      pop_back();
    }
  }
  void push_back(std::int32_t value) {
    Cell* const below = top_;
    top_ = new Cell{value, below, nullptr};
  }
  void pop_back() {
    Cell* const below = top_->next;
    delete top_;
    top_ = below;
  }

 private:
  struct Cell {
    std::int32_t value;
    Cell* next;
    Cell* prev;
  };
  Cell* top_ = nullptr;
};

// List sorted by an order: its merge sort, which sort() also was before it
// sorted by digits.
struct ListMergeSort : List {
  using List::List;
  void sort() { List::sort(std::less<>()); }
};

// The peer of print(): the same values written straight from a vector
// through std::cout, as a caller would without the list.
struct Direct {
  std::vector<std::int32_t> values;
};

// Each container by its name in the results and its title in the tables.
template <typename Sequence>
struct Peer;
template <>
struct Peer<List> {
  static constexpr const char* kName = "list";
  static constexpr const char* kTitle = "List";
};
template <>
struct Peer<StdList> {
  static constexpr const char* kName = "std_list";
  static constexpr const char* kTitle = "std::list";
};
template <>
struct Peer<Floor> {
  static constexpr const char* kName = "floor";
  static constexpr const char* kTitle = "floor";
};
template <>
struct Peer<ListMergeSort> {
  static constexpr const char* kName = "list_merge";
  static constexpr const char* kTitle = "merge sort";
};
template <>
struct Peer<Direct> {
  static constexpr const char* kName = "direct";
  static constexpr const char* kTitle = "direct std::cout";
};

// Makes the compiler assume `p` is read and memory written, so that neither
// an allocation nor a load through it can be optimised away.
inline void escape(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

// n values spread over the whole range, so that digits vary as real data's
// would; the same on every run.
inline std::vector<std::int32_t> values(std::int32_t n) {
  std::vector<std::int32_t> drawn;
  drawn.reserve(static_cast<std::size_t>(n));
  std::uint32_t state = 12345;
  for (std::int32_t i = 0; i < n; ++i) {
    state = state * 1664525U + 1013904223U;
    drawn.push_back(static_cast<std::int32_t>(state));
  }
  return drawn;
}

template <typename Sequence>
Sequence filled(const std::vector<std::int32_t>& from) {
  Sequence sequence;
  std::copy(from.begin(), from.end(), std::back_inserter(sequence));
  return sequence;
}

// Grows an empty container to n elements with push_back, then empties it
// with pop_back; per element.
template <typename Sequence>
class Cycle {
 public:
  static constexpr bool kResets = false;
  explicit Cycle(std::int32_t n) : n_(n) {}
  void run() {
    for (std::int32_t i = 0; i < n_; ++i) {
      sequence_.push_back(i);
    }
    escape(&sequence_);
    for (std::int32_t i = 0; i < n_; ++i) {
      sequence_.pop_back();
    }
  }
  void reset() {}
  [[nodiscard]] std::int64_t items() const { return n_; }

 private:
  Sequence sequence_;
  std::int32_t n_;
};

// A list's whole life: constructs it, pushes n, pops n, destroys it; per
// life.
template <typename Sequence>
class Life {
 public:
  static constexpr bool kResets = false;
  explicit Life(std::int32_t n) : n_(n) {}
  void run() {
    Sequence sequence;
    escape(&sequence);
    for (std::int32_t i = 0; i < n_; ++i) {
      sequence.push_back(i);
    }
    escape(&sequence);
    for (std::int32_t i = 0; i < n_; ++i) {
      sequence.pop_back();
    }
  }
  void reset() {}
  [[nodiscard]] static std::int64_t items() { return 1; }

 private:
  std::int32_t n_;
};

// Reads the last of n elements and writes it back incremented, 1024 times;
// per access.
template <typename Sequence>
class Back {
 public:
  static constexpr bool kResets = false;
  static constexpr std::int64_t kTimes = 1024;
  explicit Back(std::int32_t n) : sequence_(filled<Sequence>(values(n))) {}
  void run() {
    for (std::int64_t i = 0; i < kTimes; ++i) {
      escape(&sequence_);
      sequence_.back() = sequence_.back() + 1;
    }
  }
  void reset() {}
  [[nodiscard]] static std::int64_t items() { return kTimes; }

 private:
  Sequence sequence_;
};

// print() of n elements, or the same values written directly; per element.
template <typename Sequence>
class Print {
 public:
  static constexpr bool kResets = false;
  static constexpr bool kWrites = true;
  explicit Print(std::int32_t n) : n_(n) {
    if constexpr (std::is_same_v<Sequence, Direct>) {
      sequence_.values = values(n);
    } else {
      sequence_ = filled<Sequence>(values(n));
    }
  }
  void run() {
    if constexpr (std::is_same_v<Sequence, Direct>) {
      for (const std::int32_t value : sequence_.values) {
        std::cout << value << ' ';
      }
      std::cout << std::endl;
    } else {
      sequence_.print();
    }
  }
  void reset() {}
  [[nodiscard]] std::int64_t items() const { return n_; }

 private:
  Sequence sequence_;
  std::int32_t n_;
};

// Inserts a value before an iterator held in the middle of n elements and
// erases it again, 1024 times; per insert and erase.
template <typename Sequence>
class InsertEraseMiddle {
 public:
  static constexpr bool kResets = false;
  static constexpr std::int64_t kTimes = 1024;
  explicit InsertEraseMiddle(std::int32_t n)
      : sequence_(filled<Sequence>(values(n))),
        middle_(std::next(sequence_.begin(), n / 2)) {}
  void run() {
    for (std::int32_t i = 0; i < kTimes; ++i) {
      sequence_.erase(sequence_.insert(middle_, i));
    }
    escape(&sequence_);
  }
  void reset() {}
  [[nodiscard]] static std::int64_t items() { return kTimes; }

 private:
  Sequence sequence_;
  typename Sequence::iterator middle_;
};

// Pushes n values at the front, then reads and pops them all; per element.
template <typename Sequence>
class FrontCycle {
 public:
  static constexpr bool kResets = false;
  explicit FrontCycle(std::int32_t n) : n_(n) {}
  void run() {
    for (std::int32_t i = 0; i < n_; ++i) {
      sequence_.push_front(i);
    }
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < n_; ++i) {
      sum += sequence_.front();
      sequence_.pop_front();
    }
    escape(&sum);
  }
  void reset() {}
  [[nodiscard]] std::int64_t items() const { return n_; }

 private:
  Sequence sequence_;
  std::int32_t n_;
};

// Copy-constructs a list of n values; the copy is destroyed in reset(); per
// element.
template <typename Sequence>
class Copy {
 public:
  static constexpr bool kResets = true;
  explicit Copy(std::int32_t n) : source_(filled<Sequence>(values(n))), n_(n) {}
  void run() {
    copy_.emplace(source_);
    escape(&copy_);
  }
  void reset() { copy_.reset(); }
  [[nodiscard]] std::int64_t items() const { return n_; }

 private:
  Sequence source_;
  std::optional<Sequence> copy_;
  std::int32_t n_;
};

// Removes the even values from n values; per element.
template <typename Sequence>
class RemoveIf {
 public:
  static constexpr bool kResets = true;
  explicit RemoveIf(std::int32_t n)
      : values_(values(n)), sequence_(filled<Sequence>(values_)) {}
  void run() {
    sequence_.remove_if([](std::int32_t v) { return v % 2 == 0; });
    escape(&sequence_);
  }
  void reset() { sequence_.assign(values_.begin(), values_.end()); }
  [[nodiscard]] std::int64_t items() const {
    return static_cast<std::int64_t>(values_.size());
  }

 private:
  std::vector<std::int32_t> values_;
  Sequence sequence_;
};

// Reverses n elements; per element.
template <typename Sequence>
class Reverse {
 public:
  static constexpr bool kResets = false;
  explicit Reverse(std::int32_t n)
      : sequence_(filled<Sequence>(values(n))), n_(n) {}
  void run() {
    sequence_.reverse();
    escape(&sequence_);
  }
  void reset() {}
  [[nodiscard]] std::int64_t items() const { return n_; }

 private:
  Sequence sequence_;
  std::int32_t n_;
};

// Merges two sorted lists of n values each; per element.
template <typename Sequence>
class Merge {
 public:
  static constexpr bool kResets = true;
  explicit Merge(std::int32_t n) {
    const std::vector<std::int32_t> drawn = values(2 * n);
    first_.assign(drawn.begin(), drawn.begin() + n);
    second_.assign(drawn.begin() + n, drawn.end());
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

// What a sort is given, made of the same n values: any order; only 0 to
// 99; in order, in reverse order, or in order but for one neighbour swapped
// in every 64; and the shapes sort() must find its way through at no more
// cost than any order: in order for the first 40, the first half or the
// second half; one in 100 pairs anywhere swapped; in order with 100 values
// in any order appended; runs of 1000 in order; rising, then falling; four
// values only; in reverse order with every value 8 times; in any order but
// the last 40, in order.
enum class Input {
  kRandom,
  kFew,
  kSorted,
  kReversed,
  kNearlySorted,
  kSortedPrefix,
  kFirstHalfSorted,
  kSecondHalfSorted,
  kSwapped,
  kSortedAppended,
  kSawtooth,
  kOrganPipe,
  kFourValues,
  kReversedTies,
  kSortedTail,
};

inline std::vector<std::int32_t> input(Input kind, std::int32_t n) {
  std::vector<std::int32_t> drawn = values(n);
  const auto at = [&drawn](std::size_t i) {
    return drawn.begin() +
           static_cast<std::ptrdiff_t>(std::min(i, drawn.size()));
  };
  const std::size_t size = drawn.size();
  switch (kind) {
    case Input::kRandom:
      break;
    case Input::kFew:
      std::transform(
          drawn.begin(), drawn.end(), drawn.begin(), [](std::int32_t v) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) %
                                             100U);
          });
      break;
    case Input::kSorted:
      std::sort(drawn.begin(), drawn.end());
      break;
    case Input::kReversed:
      std::sort(drawn.rbegin(), drawn.rend());
      break;
    case Input::kNearlySorted:
      std::sort(drawn.begin(), drawn.end());
      for (std::size_t i = 17; i + 1 < size; i += 64) {
        std::swap(drawn[i], drawn[i + 1]);
      }
      break;
    case Input::kSortedPrefix:
      std::sort(drawn.begin(), at(40));
      break;
    case Input::kFirstHalfSorted:
      std::sort(drawn.begin(), at(size / 2));
      break;
    case Input::kSecondHalfSorted:
      std::sort(at(size / 2), drawn.end());
      break;
    case Input::kSwapped: {
      std::sort(drawn.begin(), drawn.end());
      std::uint32_t state = 777;
      for (std::size_t k = 0; k < size / 100; ++k) {
        state = state * 1664525U + 1013904223U;
        const std::size_t i = (state >> 8) % size;
        state = state * 1664525U + 1013904223U;
        std::swap(drawn[i], drawn[(state >> 8) % size]);
      }
      break;
    }
    case Input::kSortedAppended:
      std::sort(drawn.begin(), at(size - std::min<std::size_t>(size, 100)));
      break;
    case Input::kSawtooth:
      for (std::size_t i = 0; i < size; i += 1000) {
        std::sort(at(i), at(i + 1000));
      }
      break;
    case Input::kOrganPipe: {
      // The even places in order rise, the odd ones fall.
      std::sort(drawn.begin(), drawn.end());
      std::vector<std::int32_t> pipe;
      pipe.reserve(size);
      for (std::size_t i = 0; i < size; i += 2) {
        pipe.push_back(drawn[i]);
      }
      for (std::size_t i = size - 1 - size % 2; i < size; i -= 2) {
        pipe.push_back(drawn[i]);
      }
      drawn = pipe;
      break;
    }
    case Input::kFourValues: {
      const std::vector<std::int32_t> four = values(4);
      std::transform(drawn.begin(), drawn.end(), drawn.begin(),
                     [&four](std::int32_t v) {
                       return four[(static_cast<std::uint32_t>(v) >> 16) % 4];
                     });
      break;
    }
    case Input::kReversedTies:
      for (std::size_t i = size; i-- > 0;) {
        drawn[i] = drawn[i / 8];
      }
      std::sort(drawn.rbegin(), drawn.rend());
      break;
    case Input::kSortedTail:
      std::sort(at(size - std::min<std::size_t>(size, 40)), drawn.end());
      break;
  }
  return drawn;
}

// Sorts n values; per element. reset() writes the values back into the
// cells in the order the sort left them, so that every run after the first
// walks cells scattered through memory, as a list that has been sorted
// once does.
template <typename Sequence, Input kInput>
class Sort {
 public:
  static constexpr bool kResets = true;
  explicit Sort(std::int32_t n)
      : values_(input(kInput, n)), sequence_(filled<Sequence>(values_)) {}
  void run() {
    sequence_.sort();
    escape(&sequence_);
  }
  void reset() { std::copy(values_.begin(), values_.end(), sequence_.begin()); }
  [[nodiscard]] std::int64_t items() const {
    return static_cast<std::int64_t>(values_.size());
  }

 private:
  std::vector<std::int32_t> values_;
  Sequence sequence_;
};
// The sort of one input, as a workload over the container alone.
template <Input kInput>
struct SortOf {
  template <typename Sequence>
  using Workload = Sort<Sequence, kInput>;
};

// Moves a range of n elements from one list to the end of another and back
// again; per splice.
template <typename Sequence>
class Splice {
 public:
  static constexpr bool kResets = false;
  explicit Splice(std::int32_t n)
      : from_(filled<Sequence>(values(n + 1))),
        to_(filled<Sequence>(values(1))),
        first_(from_.begin()),
        last_(std::prev(from_.end())) {}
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

// The one table of workloads: hands each, with the containers it runs on
// (List first, then its peers) and the sizes list_bench times it at, to
// visitor.add<Workload, Containers...>(name, sizes), and then its label in
// the tables (with the unit its figures are per) and the sizes a full and a
// quick run of bench/measure.py count it at to visitor.describe(name, label,
// counted, quick). list_bench and count read it here, measure.py from
// `workload_table`.
template <typename Visitor>
void each_workload(Visitor& visitor) {
  const auto powers = [](int from, int to, int factor) {
    std::vector<int> sizes;
    for (int n = from; n <= to; n *= factor) {
      sizes.push_back(n);
    }
    return sizes;
  };
  visitor.template add<Cycle, List, StdList, Floor>("cycle",
                                                    powers(1, 1 << 20, 8));
  visitor.describe("cycle", "push_back then pop_back (per element)",
                   {1, 64, 4096, 262144}, {1, 64, 4096, 262144});
  std::vector<int> lives = powers(1, 64, 2);
  lives.insert(lives.begin(), 0);
  visitor.template add<Life, List, StdList>("life", lives);
  visitor.describe("life",
                   "a whole life: construct, push n, pop n, destroy (per life)",
                   {0, 1, 8, 16, 32, 64}, {0, 64});
  visitor.template add<Back, List, StdList>("back", {262144});
  visitor.describe("back", "back() read and written, of n (per access)",
                   {262144}, {4096});
  visitor.template add<Print, List, Direct>("print", powers(1, 1 << 15, 8));
  visitor.describe("print", "print() (per element)", {1, 64, 4096, 32768},
                   {64});
  visitor.template add<InsertEraseMiddle, List, StdList>("insert_erase",
                                                         {1024});
  visitor.describe("insert_erase",
                   "insert + erase in the middle of n (per operation)", {1024},
                   {1024});
  visitor.template add<FrontCycle, List, StdList>("front_cycle", {64});
  visitor.describe("front_cycle",
                   "push_front n, then front + pop_front (per element)", {64},
                   {64});
  visitor.template add<Copy, List, StdList>("copy", {4096});
  visitor.describe("copy", "copy-construct n random values (per element)",
                   {4096}, {4096});
  visitor.template add<RemoveIf, List, StdList>("remove_if", {65536});
  visitor.describe("remove_if",
                   "remove_if the even of n random values (per element)",
                   {65536}, {65536});
  visitor.template add<Reverse, List, StdList>("reverse", {4096});
  visitor.describe("reverse", "reverse n (per element)", {4096}, {4096});
  visitor.template add<Merge, List, StdList>("merge", {32768});
  visitor.describe("merge", "merge two sorted lists of n (per element)",
                   {32768}, {32768});
  visitor.template add<SortOf<Input::kRandom>::Workload, List, ListMergeSort,
                       StdList>("sort_random", powers(16, 1 << 20, 4));
  visitor.describe("sort_random", "sort() of n random values (per element)",
                   {16, 64, 256, 1024, 4096, 16384, 65536, 262144, 1 << 20},
                   {16, 64, 1024, 65536, 1 << 20});
  visitor.template add<SortOf<Input::kFew>::Workload, List, StdList>("sort_few",
                                                                     {65536});
  visitor.describe("sort_few", "sort() of n values 0 to 99 (per element)",
                   {65536}, {65536});
  visitor.template add<SortOf<Input::kSorted>::Workload, List, ListMergeSort,
                       StdList>("sort_sorted", {65536});
  visitor.describe("sort_sorted", "sort() of n values in order (per element)",
                   {65536}, {65536});
  visitor.template add<SortOf<Input::kReversed>::Workload, List, ListMergeSort,
                       StdList>("sort_reversed", {65536});
  visitor.describe("sort_reversed",
                   "sort() of n values in reverse order (per element)", {65536},
                   {65536});
  visitor.template add<SortOf<Input::kNearlySorted>::Workload, List,
                       ListMergeSort, StdList>("sort_nearly_sorted", {65536});
  visitor.describe(
      "sort_nearly_sorted",
      "sort() of n values in order but for a pair in 64 (per element)", {65536},
      {65536});
  // The orders sort() finds its way through, each at 65536 values.
  const auto order = [&visitor](auto input, const char* name,
                                const char* label) {
    visitor.template add<SortOf<decltype(input)::value>::template Workload,
                         List, StdList>(name, {65536});
    visitor.describe(name, label, {65536}, {65536});
  };
  order(std::integral_constant<Input, Input::kSortedPrefix>(),
        "sort_sorted_prefix",
        "sort() of n values in order for the first 40 (per element)");
  order(std::integral_constant<Input, Input::kFirstHalfSorted>(),
        "sort_first_half_sorted",
        "sort() of n values in order for the first half (per element)");
  order(std::integral_constant<Input, Input::kSecondHalfSorted>(),
        "sort_second_half_sorted",
        "sort() of n values in order for the second half (per element)");
  order(std::integral_constant<Input, Input::kSwapped>(), "sort_swapped",
        "sort() of n values in order but for 1 in 100 pairs anywhere swapped "
        "(per element)");
  order(std::integral_constant<Input, Input::kSortedAppended>(),
        "sort_sorted_appended",
        "sort() of n values in order, then 100 in any order (per element)");
  order(std::integral_constant<Input, Input::kSawtooth>(), "sort_sawtooth",
        "sort() of n values in runs of 1000 in order (per element)");
  order(std::integral_constant<Input, Input::kOrganPipe>(), "sort_organ_pipe",
        "sort() of n values rising, then falling (per element)");
  order(std::integral_constant<Input, Input::kFourValues>(), "sort_four_values",
        "sort() of n values of four values only (per element)");
  order(std::integral_constant<Input, Input::kReversedTies>(),
        "sort_reversed_ties",
        "sort() of n values in reverse order, each 8 times (per element)");
  order(std::integral_constant<Input, Input::kSortedTail>(), "sort_sorted_tail",
        "sort() of n values in any order but the last 40, in order (per "
        "element)");
  visitor.template add<Splice, List, StdList>("splice", powers(1, 4096, 4));
  visitor.describe("splice", "splice a range of n to another list (per splice)",
                   {1, 4, 16, 64, 256, 1024, 4096},
                   {1, 4, 16, 64, 256, 1024, 4096});
}

}  // namespace workloads

#endif  // BENCH_WORKLOADS_HPP_
