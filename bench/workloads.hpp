// SPDX-License-Identifier: MIT
#ifndef BENCH_WORKLOADS_HPP_
#define BENCH_WORKLOADS_HPP_

// The measured workloads, shared by the timing benchmark (list_bench) and
// the instruction counter (count) so that both measure the same code, and
// their table. Each is a class template over the container it runs on, and
// so over its element type and its allocator: its constructor is the setup,
// run() the calls measured, and reset(), where there is state to put back
// for the next run, what puts it back; neither setup nor reset is measured.
// items() is what one run does, the unit the figures are given per.

#include <algorithm>
#include <boost/pool/pool_alloc.hpp>  // boost::fast_pool_allocator
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <list>
#include <memory_resource>  // the pool and the arena the pmr rows run over
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sort_shapes.hpp"
#include <circular_list/list.hpp>
#include <circular_list/pmr.hpp>

namespace workloads {

using circular_list::BasicList;
using circular_list::List;
using StdList = std::list<std::int32_t>;
using sort_shapes::Shape;

// The floor for push and pop: a stack of bare cells, List's own, each
// chained to the one before through its own next field and released newest
// first, as pop_back releases them. One allocation per element and nothing
// else: it links no neighbour and keeps no sentinel.
class Floor {
 public:
  using value_type = std::int32_t;

  Floor() = default;
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;
  ~Floor() {
    while (top_ != nullptr) {
      pop_back();
    }
  }
  void push_back(std::int32_t value) {
    Cell* const cell = new Cell;
    cell->value = value;
    cell->next = top_;
    top_ = cell;
  }
  void pop_back() {
    Cell* const below = top_->next;
    delete top_;
    top_ = below;
  }

 private:
  using Cell = circular_list::detail::Node<std::int32_t>;
  Cell* top_ = nullptr;
};

// List sorted by an order: its merge sort, which sort() also takes below
// 512 cells.
struct ListMergeSort : List {
  using List::List;
  void sort() { List::sort(std::less<>()); }
};

// The peer of print(): the same values written straight from a vector
// through std::cout, as a caller would without the list.
struct Direct {
  std::vector<std::int32_t> values;
};

// The one memory resource of kind Resource that the bench's containers
// over it share, as a program's containers share one pool or one arena.
template <typename Resource>
Resource& resource() {
  static Resource shared;
  return shared;
}

// Sequence, a container over std::pmr::polymorphic_allocator, over the
// bench's Resource: made over it, and copied into its source's resource,
// as a copy made with its source's allocator is.
template <typename Sequence, typename Resource>
struct Over : Sequence {
  Over() : Sequence(&resource<Resource>()) {}
  Over(const Over& other) : Sequence(other, other.get_allocator()) {}
  Over& operator=(const Over& other) = default;
  ~Over() = default;
};

// The element types and allocators the lists are held to std::list over.
using Int64List = BasicList<std::int64_t>;
using StdInt64List = std::list<std::int64_t>;
using StringList = BasicList<std::string>;
using StdStringList = std::list<std::string>;
// The node pool as a single-threaded program takes it: without a mutex.
using FastPool =
    boost::fast_pool_allocator<std::int32_t,
                               boost::default_user_allocator_new_delete,
                               boost::details::pool::null_mutex>;
using FastPoolList = BasicList<std::int32_t, FastPool>;
using StdFastPoolList = std::list<std::int32_t, FastPool>;
using Pool = std::pmr::unsynchronized_pool_resource;
using PoolList = Over<circular_list::pmr::List, Pool>;
using StdPoolList = Over<std::pmr::list<std::int32_t>, Pool>;
using Arena = std::pmr::monotonic_buffer_resource;
using ArenaList = Over<circular_list::pmr::List, Arena>;
using StdArenaList = Over<std::pmr::list<std::int32_t>, Arena>;

// Whether a container's cells come from an arena, which takes nothing back
// until it is released whole: between the runs its memory only grows.
template <typename Sequence>
inline constexpr bool kInArena = false;
template <typename Sequence>
inline constexpr bool kInArena<Over<Sequence, Arena>> = true;

// Releases the arena a container's cells come from, once none of its
// containers is left; nothing for any other.
template <typename Sequence>
void release_arena() {
  if constexpr (kInArena<Sequence>) {
    resource<Arena>().release();
  }
}

// Each container by its name in the results and its title in the tables.
struct PeerName {
  const char* name;
  const char* title;
};
template <typename Sequence>
inline constexpr PeerName kPeer = {};
template <>
inline constexpr PeerName kPeer<List> = {"list", "List"};
template <>
inline constexpr PeerName kPeer<StdList> = {"std_list", "std::list"};
template <>
inline constexpr PeerName kPeer<Floor> = {"floor", "floor"};
template <>
inline constexpr PeerName kPeer<ListMergeSort> = {"list_merge", "merge sort"};
template <>
inline constexpr PeerName kPeer<Direct> = {"direct", "direct std::cout"};
template <>
inline constexpr PeerName kPeer<Int64List> = {"list_int64",
                                              "BasicList<std::int64_t>"};
template <>
inline constexpr PeerName kPeer<StdInt64List> = {"std_list_int64",
                                                 "std::list<std::int64_t>"};
template <>
inline constexpr PeerName kPeer<StringList> = {"list_string",
                                               "BasicList<std::string>"};
template <>
inline constexpr PeerName kPeer<StdStringList> = {"std_list_string",
                                                  "std::list<std::string>"};
template <>
inline constexpr PeerName kPeer<FastPoolList> = {
    "list_fast_pool", "List over fast_pool_allocator, null_mutex"};
template <>
inline constexpr PeerName kPeer<StdFastPoolList> = {
    "std_list_fast_pool", "std::list over fast_pool_allocator, null_mutex"};
template <>
inline constexpr PeerName kPeer<PoolList> = {
    "list_pmr_pool", "List over unsynchronized_pool_resource"};
template <>
inline constexpr PeerName kPeer<StdPoolList> = {
    "std_list_pmr_pool", "std::list over unsynchronized_pool_resource"};
template <>
inline constexpr PeerName kPeer<ArenaList> = {
    "list_monotonic", "List over monotonic_buffer_resource"};
template <>
inline constexpr PeerName kPeer<StdArenaList> = {
    "std_list_monotonic", "std::list over monotonic_buffer_resource"};

// Makes the compiler assume `p` is read and memory written, so that neither
// an allocation nor a load through it can be optimised away.
inline void escape(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

template <typename Sequence>
using ValueOf = typename Sequence::value_type;

// The value of T made of a 32-bit value drawn: the value itself; for a
// 64-bit integer, the value in the high half and its hash in the low one,
// so that the digits vary over the whole range and values keep their order
// and their ties; for a string, its decimal text (short enough to be held
// in the string itself).
template <typename T>
T element(std::int32_t drawn) {
  if constexpr (std::is_same_v<T, std::int64_t>) {
    const std::uint32_t low = static_cast<std::uint32_t>(drawn) * 2654435761U;
    return std::int64_t{drawn} * (std::int64_t{1} << 32) + low;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::to_string(drawn);
  } else {
    return drawn;
  }
}

// n values spread over the whole range, so that digits vary as real data's
// would; the same on every run.
template <typename T = std::int32_t>
std::vector<T> values(std::int32_t n) {
  std::vector<T> drawn;
  drawn.reserve(static_cast<std::size_t>(n));
  std::uint32_t state = 12345;
  for (std::int32_t i = 0; i < n; ++i) {
    state = state * 1664525U + 1013904223U;
    drawn.push_back(element<T>(static_cast<std::int32_t>(state)));
  }
  return drawn;
}

// values(n) in `shape`.
template <typename T = std::int32_t>
std::vector<T> shaped(Shape shape, std::int32_t n) {
  std::vector<std::int32_t> drawn = values(n);
  sort_shapes::make(shape, drawn);
  std::vector<T> made;
  made.reserve(drawn.size());
  std::transform(drawn.begin(), drawn.end(), std::back_inserter(made),
                 element<T>);
  return made;
}

template <typename Sequence>
Sequence filled(const std::vector<ValueOf<Sequence>>& from) {
  Sequence sequence;
  std::copy(from.begin(), from.end(), std::back_inserter(sequence));
  return sequence;
}
template <typename Sequence>
Sequence filled(std::int32_t n) {
  return filled<Sequence>(values<ValueOf<Sequence>>(n));
}

// The value a workload's loop writes at its i-th step: i itself for an
// integer T, held in a register; for any other T the i-th of n values made
// before the runs, copied from there as a caller copies a value it keeps.
template <typename T, bool = std::is_integral_v<T>>
class Written {
 public:
  explicit Written(std::int32_t /*n*/) {}
  T operator[](std::int32_t i) const { return static_cast<T>(i); }
};
template <typename T>
class Written<T, false> {
 public:
  explicit Written(std::int32_t n) : values_(values<T>(n)) {}
  const T& operator[](std::int32_t i) const {
    return values_[static_cast<std::size_t>(i)];
  }

 private:
  std::vector<T> values_;
};

// Grows an empty container to n elements with push_back, then empties it
// with pop_back; per element.
template <typename Sequence>
class Cycle {
 public:
  explicit Cycle(std::int32_t n) : written_(n), n_(n) {}
  void run() {
    for (std::int32_t i = 0; i < n_; ++i) {
      sequence_.push_back(written_[i]);
    }
    escape(&sequence_);
    for (std::int32_t i = 0; i < n_; ++i) {
      sequence_.pop_back();
    }
  }
  [[nodiscard]] std::int64_t items() const { return n_; }

 private:
  Sequence sequence_;
  Written<ValueOf<Sequence>> written_;
  std::int32_t n_;
};

// A list's whole life: constructs it, pushes n, pops n, destroys it; per
// life.
template <typename Sequence>
class Life {
 public:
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
  [[nodiscard]] static std::int64_t items() { return 1; }

 private:
  std::int32_t n_;
};

// Reads the last of n elements and writes it back incremented, 1024 times;
// per access.
template <typename Sequence>
class Back {
 public:
  static constexpr std::int64_t kTimes = 1024;
  explicit Back(std::int32_t n) : sequence_(filled<Sequence>(n)) {}
  void run() {
    for (std::int64_t i = 0; i < kTimes; ++i) {
      escape(&sequence_);
      sequence_.back() = sequence_.back() + 1;
    }
  }
  [[nodiscard]] static std::int64_t items() { return kTimes; }

 private:
  Sequence sequence_;
};

// print() of n elements, or the same values written directly; per element.
template <typename Sequence>
class Print {
 public:
  static constexpr bool kWrites = true;
  explicit Print(std::int32_t n) : n_(n) {
    if constexpr (std::is_same_v<Sequence, Direct>) {
      sequence_.values = values(n);
    } else {
      sequence_ = filled<Sequence>(n);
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
  static constexpr std::int64_t kTimes = 1024;
  explicit InsertEraseMiddle(std::int32_t n)
      : sequence_(filled<Sequence>(n)),
        middle_(std::next(sequence_.begin(), n / 2)),
        written_(kTimes) {}
  void run() {
    for (std::int32_t i = 0; i < kTimes; ++i) {
      sequence_.erase(sequence_.insert(middle_, written_[i]));
    }
    escape(&sequence_);
  }
  [[nodiscard]] static std::int64_t items() { return kTimes; }

 private:
  Sequence sequence_;
  typename Sequence::iterator middle_;
  Written<ValueOf<Sequence>> written_;
};

// Pushes n values at the front, then reads and pops them all; per element.
template <typename Sequence>
class FrontCycle {
 public:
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
  explicit Copy(std::int32_t n) : source_(filled<Sequence>(n)), n_(n) {}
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

// Copy-constructs a list of n values and destroys the copy, both measured;
// per element.
template <typename Sequence>
class CopyDestroy {
 public:
  explicit CopyDestroy(std::int32_t n) : source_(filled<Sequence>(n)), n_(n) {}
  void run() {
    const Sequence copy(source_);
    escape(&copy);
  }
  [[nodiscard]] std::int64_t items() const { return n_; }

 private:
  Sequence source_;
  std::int32_t n_;
};

// Removes the even values from n values; per element.
template <typename Sequence>
class RemoveIf {
 public:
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
  explicit Reverse(std::int32_t n) : sequence_(filled<Sequence>(n)), n_(n) {}
  void run() {
    sequence_.reverse();
    escape(&sequence_);
  }
  [[nodiscard]] std::int64_t items() const { return n_; }

 private:
  Sequence sequence_;
  std::int32_t n_;
};

// Merges two sorted lists of n values each; per element.
template <typename Sequence>
class Merge {
 public:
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

// Sorts n values in a shape of sort_shapes.hpp; per element. reset() writes
// the values back into the cells in the order the sort left them, so that
// every run after the first walks cells scattered through memory, as a list
// that has been sorted once does.
template <typename Sequence, Shape kShape>
class Sort {
 public:
  explicit Sort(std::int32_t n)
      : values_(shaped<ValueOf<Sequence>>(kShape, n)),
        sequence_(filled<Sequence>(values_)) {}
  void run() {
    sequence_.sort();
    escape(&sequence_);
  }
  void reset() { std::copy(values_.begin(), values_.end(), sequence_.begin()); }
  [[nodiscard]] std::int64_t items() const {
    return static_cast<std::int64_t>(values_.size());
  }

 private:
  std::vector<ValueOf<Sequence>> values_;
  Sequence sequence_;
};
// The sort of one shape, as a workload over the container alone.
template <Shape kShape>
struct SortOf {
  template <typename Sequence>
  using Workload = Sort<Sequence, kShape>;
};

// Moves a range of n elements from one list to the end of another and back
// again; per splice.
template <typename Sequence>
class Splice {
 public:
  explicit Splice(std::int32_t n)
      : from_(filled<Sequence>(n + 1)),
        to_(filled<Sequence>(1)),
        first_(from_.begin()),
        last_(std::prev(from_.end())) {}
  void run() {
    to_.splice(to_.end(), from_, first_, last_);
    from_.splice(last_, to_, first_, to_.end());
    escape(&from_);
  }
  [[nodiscard]] static std::int64_t items() { return 2; }

 private:
  Sequence from_;
  Sequence to_;
  typename Sequence::iterator first_;
  typename Sequence::iterator last_;
};

// Whether a workload has state to put back between runs: a reset().
template <typename Workload, typename = void>
inline constexpr bool kResets = false;
template <typename Workload>
inline constexpr bool kResets<
    Workload, std::void_t<decltype(std::declval<Workload&>().reset())>> = true;

// Puts back what run() changed, where there is anything to put back.
template <typename Workload>
void reset(Workload& workload) {
  if constexpr (kResets<Workload>) {
    workload.reset();
  }
}

// Whether a workload writes standard output (kWrites).
template <typename Workload, typename = void>
inline constexpr bool kWrites = false;
template <typename Workload>
inline constexpr bool
    kWrites<Workload, std::void_t<decltype(Workload::kWrites)>> = true;

// A row of the table of workloads: a workload by its name in the results
// and its label in the tables (with the unit its figures are per); the
// sizes list_bench times it at, and those a full and a quick run of
// bench/measure.py count it at; the sizes and the peers (by name) it stands
// against in the headline table of docs/costs.md, if it stands there at
// all; and
// the shape of its input, for a sort.
struct Row {
  Row(std::string workload, std::string title, std::vector<int> timed_at,
      std::vector<int> counted_at, std::vector<int> quick_at,
      std::vector<int> headline_at = {}, std::vector<std::string> against = {},
      std::optional<Shape> sorted = std::nullopt)
      : name(std::move(workload)),
        label(std::move(title)),
        timed(std::move(timed_at)),
        counted(std::move(counted_at)),
        quick(std::move(quick_at)),
        headline(std::move(headline_at)),
        headline_peers(std::move(against)),
        shape(sorted) {}

  std::string name;
  std::string label;
  std::vector<int> timed;
  std::vector<int> counted;
  std::vector<int> quick;
  std::vector<int> headline;
  std::vector<std::string> headline_peers;
  std::optional<Shape> shape;
};

// n from `from` to `to`, each `factor` times the one before.
inline std::vector<int> powers(int from, int to, int factor) {
  std::vector<int> sizes;
  for (int n = from; n <= to; n *= factor) {
    sizes.push_back(n);
  }
  return sizes;
}

// The row of sort() of 65536 values in `shape`, named sort_<name> by the
// shape's name; in the headline at the sizes given, against std::list.
inline Row sorting(Shape shape, std::vector<int> headline = {}) {
  const sort_shapes::ShapeInfo& of = info(shape);
  std::vector<std::string> peers;
  if (!headline.empty()) {
    peers.emplace_back("std_list");
  }
  return Row(std::string("sort_") + of.name,
             std::string("sort() of n ") + of.holds + " (per element)", {65536},
             {65536}, {65536}, std::move(headline), std::move(peers), shape);
}

// The rows of a list of another element type against std::list of it,
// named <workload>_<type>: push and pop, insert and erase in the middle,
// copy and sort() of random values.
template <typename Ours, typename Peer, typename Visitor>
void of_type(Visitor& visitor, const std::string& type,
             const std::string& title) {
  const std::string of = ", " + title + " (per ";
  const std::vector<std::string> peer = {kPeer<Peer>.name};
  visitor.template add<Cycle, Ours, Peer>(
      Row("cycle_" + type, "push_back then pop_back" + of + "element)",
          {64, 4096}, {64, 4096}, {64}, {64}, peer));
  visitor.template add<InsertEraseMiddle, Ours, Peer>(
      Row("insert_erase_" + type,
          "insert + erase in the middle of n" + of + "operation)", {1024},
          {1024}, {1024}, {1024}, peer));
  visitor.template add<Copy, Ours, Peer>(
      Row("copy_" + type, "copy-construct n random values" + of + "element)",
          {4096}, {4096}, {4096}, {4096}, peer));
  visitor.template add<SortOf<Shape::kAnyOrder>::Workload, Ours, Peer>(
      Row("sort_" + type, "sort() of n random values" + of + "element)",
          {1024, 65536}, {1024, 65536}, {1024, 65536}, {1024, 65536}, peer));
}

// The rows of List over another allocator against std::list over it,
// named <workload>_<allocator>; the rows over the global heap are cycle,
// insert_erase and copy_destroy.
template <typename Ours, typename Peer, typename Visitor>
void over(Visitor& visitor, const std::string& allocator,
          const std::string& title) {
  const std::string of = ", over " + title + " (per ";
  visitor.template add<Cycle, Ours, Peer>(
      Row("cycle_" + allocator, "push_back then pop_back" + of + "element)",
          {64}, {64}, {64}));
  visitor.template add<InsertEraseMiddle, Ours, Peer>(
      Row("insert_erase_" + allocator,
          "insert + erase in the middle of n" + of + "operation)", {1024},
          {1024}, {1024}));
  visitor.template add<CopyDestroy, Ours, Peer>(
      Row("copy_destroy_" + allocator,
          "copy-construct n and destroy the copy" + of + "element)", {1024},
          {1024}, {1024}));
}

// The one table of workloads: hands each workload, with the containers it
// runs on (its list first, then its peers), and its row to
// visitor.add<Workload, Containers...>(row). list_bench and count read it
// here, measure.py from `workload_table`. Each row reads: name, label;
// sizes timed, counted, counted in a quick run; the headline's sizes and
// peers.
template <typename Visitor>
void each_workload(Visitor& visitor) {
  std::vector<int> lives = powers(1, 64, 2);
  lives.insert(lives.begin(), 0);
  const std::vector<int> splices = powers(1, 4096, 4);
  visitor.template add<Cycle, List, StdList, Floor>(
      Row("cycle", "push_back then pop_back (per element)",
          powers(1, 1 << 20, 8), {1, 64, 4096, 262144}, {1, 64, 4096, 262144},
          {262144}, {"std_list", "floor"}));
  visitor.template add<Life, List, StdList>(
      Row("life", "a whole life: construct, push n, pop n, destroy (per life)",
          lives, {0, 1, 8, 16, 32, 64}, {0, 64}, {0, 64}, {"std_list"}));
  visitor.template add<Back, List, StdList>(
      Row("back", "back() read and written, of n (per access)", {262144},
          {262144}, {4096}, {262144}, {"std_list"}));
  visitor.template add<Print, List, Direct>(
      Row("print", "print() (per element)", powers(1, 1 << 15, 8),
          {1, 64, 4096, 32768}, {64}, {32768}, {"direct"}));
  visitor.template add<InsertEraseMiddle, List, StdList>(
      Row("insert_erase", "insert + erase in the middle of n (per operation)",
          {1024}, {1024}, {1024}, {1024}, {"std_list"}));
  visitor.template add<FrontCycle, List, StdList>(
      Row("front_cycle", "push_front n, then front + pop_front (per element)",
          {64}, {64}, {64}, {64}, {"std_list"}));
  visitor.template add<Copy, List, StdList>(
      Row("copy", "copy-construct n random values (per element)", {4096},
          {4096}, {4096}, {4096}, {"std_list"}));
  visitor.template add<RemoveIf, List, StdList>(
      Row("remove_if", "remove_if the even of n random values (per element)",
          {65536}, {65536}, {65536}, {65536}, {"std_list"}));
  visitor.template add<Reverse, List, StdList>(
      Row("reverse", "reverse n (per element)", {4096}, {4096}, {4096}, {4096},
          {"std_list"}));
  visitor.template add<Merge, List, StdList>(
      Row("merge", "merge two sorted lists of n (per element)", {32768},
          {32768}, {32768}, {32768}, {"std_list"}));
  Row any_order = sorting(Shape::kAnyOrder, {1024, 65536, 1 << 20});
  any_order.timed = any_order.counted = powers(16, 1 << 20, 4);
  any_order.quick = {16, 64, 1024, 65536, 1 << 20};
  visitor.template add<SortOf<Shape::kAnyOrder>::Workload, List, ListMergeSort,
                       StdList>(any_order);
  visitor.template add<SortOf<Shape::kFew>::Workload, List, StdList>(
      sorting(Shape::kFew, {65536}));
  visitor.template add<SortOf<Shape::kSorted>::Workload, List, ListMergeSort,
                       StdList>(sorting(Shape::kSorted, {65536}));
  visitor.template add<SortOf<Shape::kReversed>::Workload, List, ListMergeSort,
                       StdList>(sorting(Shape::kReversed, {65536}));
  visitor.template add<SortOf<Shape::kNearlySorted>::Workload, List,
                       ListMergeSort, StdList>(
      sorting(Shape::kNearlySorted, {65536}));
  // The orders sort() finds its way through, against std::list alone.
  const auto order = [&visitor](auto shape) {
    visitor.template add<SortOf<decltype(shape)::value>::template Workload,
                         List, StdList>(sorting(shape));
  };
  order(std::integral_constant<Shape, Shape::kSortedPrefix>());
  order(std::integral_constant<Shape, Shape::kFirstHalfSorted>());
  order(std::integral_constant<Shape, Shape::kSecondHalfSorted>());
  order(std::integral_constant<Shape, Shape::kSwapped>());
  order(std::integral_constant<Shape, Shape::kSortedAppended>());
  order(std::integral_constant<Shape, Shape::kSawtooth>());
  order(std::integral_constant<Shape, Shape::kOrganPipe>());
  order(std::integral_constant<Shape, Shape::kFourValues>());
  order(std::integral_constant<Shape, Shape::kReversedTies>());
  order(std::integral_constant<Shape, Shape::kSortedTail>());
  visitor.template add<Splice, List, StdList>(
      Row("splice", "splice a range of n to another list (per splice)", splices,
          splices, splices, {1, 4096}, {"std_list"}));
  visitor.template add<CopyDestroy, List, StdList>(
      Row("copy_destroy", "copy-construct n and destroy the copy (per element)",
          {1024}, {1024}, {1024}));
  // Other element types, each against std::list of the same type.
  of_type<Int64List, StdInt64List>(visitor, "int64", "std::int64_t");
  of_type<StringList, StdStringList>(visitor, "string", "std::string");
  // Other allocators, each against std::list over the same allocator.
  over<FastPoolList, StdFastPoolList>(visitor, "fast_pool",
                                      "fast_pool_allocator, null_mutex");
  over<PoolList, StdPoolList>(visitor, "pmr_pool",
                              "unsynchronized_pool_resource");
  over<ArenaList, StdArenaList>(visitor, "monotonic",
                                "monotonic_buffer_resource");
}

}  // namespace workloads

#endif  // BENCH_WORKLOADS_HPP_
