// SPDX-License-Identifier: MIT
// BasicList over element types other than List's std::int32_t, each
// asking only what the standard's list asks of it: a move-only record
// (every member that copies nothing), a record with no default constructor,
// one with neither == nor <, one aligned to 64 bytes, and std::string,
// whose values own memory. One generic body per group of members runs
// over each type, and checks the ring, its alignment and every value after
// each step; the records count themselves, so that a value made for the
// sentinel, or made, copied or destroyed once too often, shows. Then the
// comparisons, <=> by the element's own ordering (strong, weak, partial)
// or built from <; emplace from several arguments; the deduction guides;
// erase() and erase_if() found by argument-dependent lookup. Built as
// C++17 and as C++20.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "list_probe.hpp"
#include <circular_list/list.hpp>

// The element types have external linkage: clang would warn that
// comparisons some of them have for the others' sake are never used.
namespace elements_test {

// Counts the records alive and every one ever made, by any constructor.
struct Tally {
  static inline std::ptrdiff_t live = 0;
  static inline std::size_t made = 0;

  Tally() noexcept {
    ++live;
    ++made;
  }
  Tally(const Tally& /*other*/) noexcept : Tally() {}
  Tally(Tally&& /*other*/) noexcept : Tally() {}
  Tally& operator=(const Tally&) noexcept = default;
  Tally& operator=(Tally&&) noexcept = default;
  ~Tally() { --live; }
};

// Move-only: the key lives on the heap and goes with a move, so that a
// value read after it was moved from fails at once.
class Owned {
 public:
  explicit Owned(int key) : key_(std::make_unique<int>(key)) {}
  [[nodiscard]] int key() const { return *key_; }
  friend bool operator==(const Owned& a, const Owned& b) {
    return a.key() == b.key();
  }
  friend bool operator<(const Owned& a, const Owned& b) {
    return a.key() < b.key();
  }

 private:
  Tally tally_;
  std::unique_ptr<int> key_;
};

// Copyable, with no default constructor.
class NoDefault {
 public:
  explicit NoDefault(int key) : key_(key) {}
  [[nodiscard]] int key() const { return key_; }
  friend bool operator==(const NoDefault& a, const NoDefault& b) {
    return a.key_ == b.key_;
  }
  friend bool operator<(const NoDefault& a, const NoDefault& b) {
    return a.key_ < b.key_;
  }

 private:
  Tally tally_;
  int key_;
};

// Neither == nor <, nor <<: only what needs none of them works on it. Its
// default value has the key -1.
class Bare {
 public:
  Bare() = default;
  explicit Bare(int key) : key_(key) {}
  [[nodiscard]] int key() const { return key_; }

 private:
  Tally tally_;
  int key_ = -1;
};

// Aligned to 64 bytes, with a default value of key 0.
struct alignas(64) Aligned {
  Aligned() = default;
  explicit Aligned(int k) : key(k) {}
  friend bool operator==(const Aligned& a, const Aligned& b) {
    return a.key == b.key;
  }
  friend bool operator<(const Aligned& a, const Aligned& b) {
    return a.key < b.key;
  }

  Tally tally;
  int key = 0;
};

static_assert(!std::is_copy_constructible_v<Owned>);
static_assert(!std::is_default_constructible_v<Owned>);
static_assert(!std::is_default_constructible_v<NoDefault>);
static_assert(alignof(Aligned) == 64);

// Longer than any library keeps inside the string itself.
const std::string kLong = "a string too long to be kept in place: ";

template <typename T>
T Make(int key) {
  if constexpr (std::is_same_v<T, std::string>) {
    return kLong + std::to_string(key);
  } else {
    return T{key};
  }
}
// The empty string, a string's default value, has the key -1.
inline int KeyOf(const std::string& s) {
  return s.empty() ? -1 : std::stoi(s.substr(kLong.size()));
}
inline int KeyOf(const Aligned& a) { return a.key; }
template <typename T>
int KeyOf(const T& value) {
  return value.key();
}

using Keys = std::vector<int>;

template <typename T>
std::vector<T> MakeAll(const Keys& keys) {
  std::vector<T> values;
  std::transform(keys.begin(), keys.end(), std::back_inserter(values),
                 [](int key) { return Make<T>(key); });
  return values;
}

template <typename T>
using L = circular_list::BasicList<T>;
using circular_list::ListProbe;

// Checks the ring of `list` link by link (each cell's next and prev, and
// the sentinel's), that every cell and its value are aligned as their
// types ask, and that the list holds `keys`, front to back, by its
// iterators both ways and by front() and back(). Needs nothing of T but
// its key.
template <typename T>
void ExpectHolds(const L<T>& list, const Keys& keys) {
  using Cell = ListProbe::Cell<T>;
  const auto* const sentinel =
      static_cast<const Cell*>(ListProbe::sentinel_cell(list));
  ASSERT_NE(sentinel, nullptr);
  const std::vector<const void*> walked =
      ListProbe::cells(list, keys.size() + 1);
  std::vector<const Cell*> cells;
  std::transform(
      walked.begin(), walked.end(), std::back_inserter(cells),
      [](const void* cell) { return static_cast<const Cell*>(cell); });
  ASSERT_EQ(cells.size(), keys.size()) << "length";
  cells.insert(cells.begin(), sentinel);
  const std::size_t n = cells.size();
  Keys found;
  for (std::size_t i = 0; i < n; ++i) {
    const Cell* const cell = cells[i];
    ASSERT_EQ(cell->next, cells[(i + 1) % n]) << "next of cell " << i;
    ASSERT_EQ(cell->prev, cells[(i + n - 1) % n]) << "prev of cell " << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cell) % alignof(Cell), 0U);
    if (i != 0) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(std::addressof(cell->value)) %
                    alignof(T),
                0U);
      found.push_back(KeyOf(cell->value));
    }
  }
  EXPECT_EQ(found, keys);
  const auto key_of = [](const T& value) { return KeyOf(value); };
  Keys forward;
  Keys backward;
  std::transform(list.begin(), list.end(), std::back_inserter(forward), key_of);
  std::transform(list.rbegin(), list.rend(), std::back_inserter(backward),
                 key_of);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward, keys);
  EXPECT_EQ(backward, keys);
  EXPECT_EQ(list.empty(), keys.empty());
  if (!keys.empty()) {
    EXPECT_EQ(KeyOf(list.front()), keys.front());
    EXPECT_EQ(KeyOf(list.back()), keys.back());
  }
}

// Orders and predicates by key, which break ties (key / 2) so that
// stability shows.
struct ByHalfKey {
  template <typename T>
  bool operator()(const T& a, const T& b) const {
    return KeyOf(a) / 2 < KeyOf(b) / 2;
  }
};
struct SameHalfKey {
  template <typename T>
  bool operator()(const T& a, const T& b) const {
    return KeyOf(a) / 2 == KeyOf(b) / 2;
  }
};

// Whether T counts itself in Tally.
template <typename T>
constexpr bool kTallied = !std::is_same_v<T, std::string>;

// Checks that every record made during its life is destroyed by its end,
// and none more.
class ExpectAllDestroyed {
 public:
  ExpectAllDestroyed() = default;
  ExpectAllDestroyed(const ExpectAllDestroyed&) = delete;
  ExpectAllDestroyed& operator=(const ExpectAllDestroyed&) = delete;
  ~ExpectAllDestroyed() { EXPECT_EQ(Tally::live, live_) << "records alive"; }

 private:
  std::ptrdiff_t live_ = Tally::live;
};

// Every member that copies no value: emplace, the rvalue forms of push
// and insert, a range moved in, moves, swaps, splices, erasures, the list
// operations by a caller's order or predicate, and, where T has a default
// value, BasicList(n) and resize(n).
template <typename T>
void ExpectMembersThatCopyNothingWork() {
  const ExpectAllDestroyed all_destroyed;
  L<T> list;
  ExpectHolds(list, {});
  EXPECT_EQ(KeyOf(list.emplace_back(Make<T>(1))), 1);
  EXPECT_EQ(KeyOf(list.emplace_front(Make<T>(2))), 2);
  list.push_back(Make<T>(3));
  list.push_front(Make<T>(4));
  ExpectHolds(list, {4, 2, 1, 3});
  typename L<T>::iterator it =
      list.emplace(std::next(list.begin()), Make<T>(5));
  EXPECT_EQ(KeyOf(*it), 5);
  it = list.insert(list.end(), Make<T>(6));
  EXPECT_EQ(it, std::prev(list.end()));
  std::vector<T> more = MakeAll<T>({7, 8});
  it = list.insert(std::next(list.begin(), 2),
                   std::make_move_iterator(more.begin()),
                   std::make_move_iterator(more.end()));
  EXPECT_EQ(KeyOf(*it), 7);
  ExpectHolds(list, {4, 5, 7, 8, 2, 1, 3, 6});

  // Moves and swaps hand over the rings.
  L<T> moved(std::move(list));
  ExpectHolds(moved, {4, 5, 7, 8, 2, 1, 3, 6});
  // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from list is empty.
  EXPECT_TRUE(list.empty());
  list = std::move(moved);
  L<T> other;
  other.push_back(Make<T>(9));
  list.swap(other);
  ExpectHolds(list, {9});
  swap(list, other);
  ExpectHolds(other, {9});

  // Splices of one element, of a range, of a whole list, and of an
  // element within the list.
  list.splice(list.begin(), other, other.begin());
  other.splice(other.end(), list, std::next(list.begin()),
               std::next(list.begin(), 3));
  ExpectHolds(list, {9, 7, 8, 2, 1, 3, 6});
  ExpectHolds(other, {4, 5});
  list.splice(list.end(), std::move(other));
  list.splice(std::next(list.begin()), list, std::prev(list.end()));
  ExpectHolds(list, {9, 5, 7, 8, 2, 1, 3, 6, 4});
  // NOLINTNEXTLINE(bugprone-use-after-move): splice() leaves it empty.
  ExpectHolds(other, {});  // cppcheck-suppress accessMoved

  // Erasures.
  EXPECT_EQ(KeyOf(*list.erase(list.begin())), 5);
  it = list.erase(std::next(list.begin()), std::next(list.begin(), 3));
  EXPECT_EQ(it, std::next(list.begin()));
  list.pop_front();
  list.pop_back();
  ExpectHolds(list, {2, 1, 3, 6});
  EXPECT_EQ(list.remove_if([](const T& v) { return KeyOf(v) == 3; }), 1U);
  EXPECT_EQ(erase_if(list, [](const T& v) { return KeyOf(v) == 6; }), 1U);
  ExpectHolds(list, {2, 1});

  // The list operations by the caller's order and predicate: stable,
  // this list's elements first among equals.
  std::vector<T> keyed = MakeAll<T>({5, 4, 1, 0, 9, 3});
  list.assign(std::make_move_iterator(keyed.begin()),
              std::make_move_iterator(keyed.end()));
  ExpectHolds(list, {5, 4, 1, 0, 9, 3});
  list.sort(ByHalfKey());
  ExpectHolds(list, {1, 0, 3, 5, 4, 9});
  std::vector<T> others = MakeAll<T>({2, 4, 8});
  other.insert(other.end(), std::make_move_iterator(others.begin()),
               std::make_move_iterator(others.end()));
  list.merge(other, ByHalfKey());
  ExpectHolds(list, {1, 0, 3, 2, 5, 4, 4, 9, 8});
  ExpectHolds(other, {});
  EXPECT_EQ(list.unique(SameHalfKey()), 5U);
  ExpectHolds(list, {1, 3, 5, 9});
  list.reverse();
  ExpectHolds(list, {9, 5, 3, 1});

  if constexpr (std::is_default_constructible_v<T>) {
    const int none = KeyOf(T());
    L<T> sized(2);
    ExpectHolds(sized, {none, none});
    list.resize(5);
    ExpectHolds(list, {9, 5, 3, 1, none});
    list.resize(1);
    ExpectHolds(list, {9});
  }
  list.clear();
  ExpectHolds(list, {});
}

// The members that copy: every constructor, assignment, insert and resize
// that takes a value or a range, the values given by reference being the
// list's own elements too.
template <typename T>
void ExpectMembersThatCopyWork() {
  const ExpectAllDestroyed all_destroyed;
  const std::vector<T> values = MakeAll<T>({1, 2, 3});
  const T four = Make<T>(4);
  ExpectHolds(L<T>(2, four), {4, 4});
  ExpectHolds(L<T>(values.begin(), values.end()), {1, 2, 3});
  ExpectHolds(L<T>{Make<T>(5), four}, {5, 4});
  const L<T> source(values.begin(), values.end());
  L<T> list(source);
  ExpectHolds(list, {1, 2, 3});
  ExpectHolds(source, {1, 2, 3});

  // Assignments, shorter and longer.
  L<T> shorter(1, four);
  list = shorter;
  ExpectHolds(list, {4});
  list = source;
  ExpectHolds(list, {1, 2, 3});
  const L<T>& same = list;
  list = same;
  ExpectHolds(list, {1, 2, 3});
  list.assign(4, four);
  ExpectHolds(list, {4, 4, 4, 4});
  list.assign(values.begin(), values.end());
  ExpectHolds(list, {1, 2, 3});
  list.assign({four});
  ExpectHolds(list, {4});
  list = {Make<T>(6), Make<T>(7)};
  ExpectHolds(list, {6, 7});

  // Inserts of one value, of n copies, of a range and of a braced list.
  list.push_back(four);
  list.push_front(four);
  EXPECT_EQ(KeyOf(*list.insert(std::next(list.begin()), four)), 4);
  ExpectHolds(list, {4, 4, 6, 7, 4});
  EXPECT_EQ(KeyOf(*list.insert(list.end(), 2, values.back())), 3);
  EXPECT_EQ(KeyOf(*list.insert(list.begin(), values.begin(), values.end())), 1);
  EXPECT_EQ(KeyOf(*list.insert(std::next(list.begin()), {Make<T>(8)})), 8);
  ExpectHolds(list, {1, 8, 2, 3, 4, 4, 6, 7, 4, 3, 3});
  const typename L<T>::iterator none = list.insert(list.begin(), 0, four);
  EXPECT_EQ(none, list.begin());
  list.resize(3, four);
  ExpectHolds(list, {1, 8, 2});
  list.resize(5, four);
  ExpectHolds(list, {1, 8, 2, 4, 4});

  // Values that are the list's own elements, some of which the operation
  // overwrites or erases.
  list.push_back(list.front());
  list.insert(list.begin(), 2, list.back());
  list.insert(std::next(list.begin()), list.begin(), list.end());
  ExpectHolds(list, {1, 1, 1, 1, 8, 2, 4, 4, 1, 1, 1, 8, 2, 4, 4, 1});
  list.assign(std::next(list.begin(), 3), std::next(list.begin(), 7));
  ExpectHolds(list, {1, 8, 2, 4});
  list.assign(6, list.back());
  ExpectHolds(list, {4, 4, 4, 4, 4, 4});
  list.front() = Make<T>(9);
  list.assign(2, list.front());
  ExpectHolds(list, {9, 9});
  list.resize(3, list.back());
  ExpectHolds(list, {9, 9, 9});
}

// The members that need == or <: remove(), unique(), sort(), merge() and
// erase(), each relinking cells and copying nothing.
template <typename T>
void ExpectMembersThatCompareWork() {
  const ExpectAllDestroyed all_destroyed;
  std::vector<T> start = MakeAll<T>({3, 1, 3, 3, 2, 1, 1, 5});
  L<T> list(std::make_move_iterator(start.begin()),
            std::make_move_iterator(start.end()));
  const std::vector<const void*> cells = ListProbe::cells(list);
  EXPECT_EQ(list.unique(), 2U);
  ExpectHolds(list, {3, 1, 3, 2, 1, 5});
  // The value may be an element that goes.
  EXPECT_EQ(list.remove(list.front()), 2U);
  ExpectHolds(list, {1, 2, 1, 5});
  const T two = Make<T>(2);
  EXPECT_EQ(erase(list, two), 1U);
  ExpectHolds(list, {1, 1, 5});
  // The cells left are the ones the list began with; sort() keeps equal
  // values in order.
  const std::vector<const void*> left = ListProbe::cells(list);
  EXPECT_EQ(left, (std::vector<const void*>{cells[1], cells[5], cells[7]}));
  list.push_front(Make<T>(4));
  list.push_front(Make<T>(1));
  const std::vector<const void*> unsorted = ListProbe::cells(list);
  list.sort();
  ExpectHolds(list, {1, 1, 1, 4, 5});
  EXPECT_EQ(ListProbe::cells(list),
            (std::vector<const void*>{unsorted[0], unsorted[2], unsorted[3],
                                      unsorted[1], unsorted[4]}));
  // merge(): this list's cells first among equals.
  std::vector<T> others = MakeAll<T>({0, 1, 6});
  L<T> other(std::make_move_iterator(others.begin()),
             std::make_move_iterator(others.end()));
  const std::vector<const void*> theirs = ListProbe::cells(other);
  list.merge(std::move(other));
  ExpectHolds(list, {0, 1, 1, 1, 1, 4, 5, 6});
  // NOLINTNEXTLINE(bugprone-use-after-move): merge() leaves it empty.
  ExpectHolds(other, {});  // cppcheck-suppress accessMoved
  const std::vector<const void*> merged = ListProbe::cells(list);
  EXPECT_EQ(merged[0], theirs[0]);
  EXPECT_EQ(merged[4], theirs[1]);
  EXPECT_EQ(merged[7], theirs[2]);
}

// Orders for the comparisons of lists: by key / 10 alone through == and
// < only; the same by a weak <=> of its own; by the whole key by a
// defaulted, strong <=>.
struct Tens {
  int k;
  [[nodiscard]] int key() const { return k; }
  friend bool operator==(const Tens& a, const Tens& b) {
    return a.k / 10 == b.k / 10;
  }
  friend bool operator<(const Tens& a, const Tens& b) {
    return a.k / 10 < b.k / 10;
  }
};
#if defined(CIRCULAR_LIST_THREE_WAY)
struct WeakTens {
  int k;
  [[nodiscard]] int key() const { return k; }
  friend bool operator==(const WeakTens& a, const WeakTens& b) {
    return a.k / 10 == b.k / 10;
  }
  friend std::weak_ordering operator<=>(const WeakTens& a, const WeakTens& b) {
    return a.k / 10 <=> b.k / 10;
  }
};
struct Strong {
  int k;
  [[nodiscard]] int key() const { return k; }
  // NOLINTNEXTLINE(modernize-use-nullptr): no pointer here
  friend auto operator<=>(const Strong&, const Strong&) = default;
};
#endif

// A double's key, where 1000 stands for NaN.
constexpr int kNaN = 1000;
template <>
inline double Make<double>(int key) {
  return key == kNaN ? std::numeric_limits<double>::quiet_NaN()
                     : static_cast<double>(key);
}

// How two lists of keys compare.
enum class Order { kLess, kEquivalent, kGreater, kUnordered };
struct OrderCase {
  Keys a;
  Keys b;
  Order order;
};

// Holds every comparison of lists of T to what the cases say, and <=>'s
// result to be Ordering.
template <typename T, typename Ordering>
void ExpectComparisons(const std::vector<OrderCase>& cases) {
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " against " +
                 testing::PrintToString(c.b));
    const std::vector<T> a = MakeAll<T>(c.a);
    const std::vector<T> b = MakeAll<T>(c.b);
    const L<T> x(a.begin(), a.end());
    const L<T> y(b.begin(), b.end());
    EXPECT_EQ(x == y, c.order == Order::kEquivalent);
    EXPECT_EQ(x != y, c.order != Order::kEquivalent);
#if defined(CIRCULAR_LIST_THREE_WAY)
    // As the standard's list from C++20 on, by <=>: lists whose first
    // unequal elements are unordered are neither less, nor greater, nor
    // equivalent.
    const bool less = c.order == Order::kLess;
    const bool greater = c.order == Order::kGreater;
    const bool equivalent = c.order == Order::kEquivalent;
    EXPECT_EQ(x <= y, less || equivalent);
    EXPECT_EQ(x >= y, greater || equivalent);
#else
    // As the standard's list in C++17: < is std::lexicographical_compare by
    // the elements' <, and the others follow from it.
    const bool less =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    const bool greater =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
    if (c.order != Order::kUnordered) {
      EXPECT_EQ(less, c.order == Order::kLess);
      EXPECT_EQ(greater, c.order == Order::kGreater);
    }
    EXPECT_EQ(x <= y, !greater);
    EXPECT_EQ(x >= y, !less);
#endif
    EXPECT_EQ(x < y, less);
    EXPECT_EQ(x > y, greater);
#if defined(CIRCULAR_LIST_THREE_WAY)
    static_assert(std::is_same_v<decltype(x <=> y), Ordering>);
    const std::partial_ordering got = x <=> y;
    const std::partial_ordering kOrders[] = {
        std::partial_ordering::less, std::partial_ordering::equivalent,
        std::partial_ordering::greater, std::partial_ordering::unordered};
    EXPECT_TRUE(got == kOrders[static_cast<int>(c.order)]);
#endif
  }
}

}  // namespace elements_test

namespace {

using circular_list::BasicList;
using elements_test::Aligned;
using elements_test::Bare;
using elements_test::NoDefault;
using elements_test::Owned;
using elements_test::Tally;

TEST(ListElementsTest, MembersThatCopyNothingWorkForAnyElement) {
  elements_test::ExpectMembersThatCopyNothingWork<Owned>();
  elements_test::ExpectMembersThatCopyNothingWork<NoDefault>();
  elements_test::ExpectMembersThatCopyNothingWork<Bare>();
  elements_test::ExpectMembersThatCopyNothingWork<Aligned>();
  elements_test::ExpectMembersThatCopyNothingWork<std::string>();
}

TEST(ListElementsTest, MembersThatCopyWorkForAnyCopyableElement) {
  elements_test::ExpectMembersThatCopyWork<NoDefault>();
  elements_test::ExpectMembersThatCopyWork<Bare>();
  elements_test::ExpectMembersThatCopyWork<Aligned>();
  elements_test::ExpectMembersThatCopyWork<std::string>();
}

TEST(ListElementsTest, MembersThatCompareWorkForAnyComparableElement) {
  elements_test::ExpectMembersThatCompareWork<Owned>();
  elements_test::ExpectMembersThatCompareWork<NoDefault>();
  elements_test::ExpectMembersThatCompareWork<Aligned>();
  elements_test::ExpectMembersThatCompareWork<std::string>();
}

using elements_test::Order;
using elements_test::OrderCase;
#if defined(CIRCULAR_LIST_THREE_WAY)
// What <=> of two lists gives: T's own ordering, or where T has < alone,
// a weak ordering built from it.
template <typename T>
struct ThreeWayOf {
  using type = std::weak_ordering;
};
template <typename T>
requires std::three_way_comparable<T>
struct ThreeWayOf<T> {
  using type = std::compare_three_way_result_t<T>;
};
#else
template <typename T>
struct ThreeWayOf {
  using type = void;
};
#endif

// Lexicographic, by the elements' == and < or their <=>: keys equal by
// tens are equivalent, a NaN is unordered with anything.
TEST(ListElementsTest, ComparisonsGoByTheElementsOwnOrdering) {
  const std::vector<OrderCase> by_tens = {
      {{}, {}, Order::kEquivalent},   {{}, {1}, Order::kLess},
      {{5}, {1}, Order::kEquivalent}, {{5, 20}, {1, 11}, Order::kGreater},
      {{5}, {1, 0}, Order::kLess},    {{30}, {1, 99}, Order::kGreater},
  };
  elements_test::ExpectComparisons<elements_test::Tens,
                                   ThreeWayOf<elements_test::Tens>::type>(
      by_tens);
  const std::vector<OrderCase> by_value = {
      {{}, {}, Order::kEquivalent},         {{5}, {1}, Order::kGreater},
      {{1, 2}, {1, 2}, Order::kEquivalent}, {{1, 2}, {1, 3}, Order::kLess},
      {{2}, {1, 5}, Order::kGreater},       {{1}, {1, 0}, Order::kLess},
  };
  elements_test::ExpectComparisons<int, ThreeWayOf<int>::type>(by_value);
  elements_test::ExpectComparisons<std::string, ThreeWayOf<std::string>::type>(
      by_value);
  const int nan = elements_test::kNaN;
  const std::vector<OrderCase> with_nan = {
      {{1, nan}, {1, 2}, Order::kUnordered},
      {{nan}, {nan}, Order::kUnordered},
      {{nan, 1}, {nan, 2}, Order::kUnordered},
      {{1}, {1, nan}, Order::kLess},
      {{2}, {1, nan}, Order::kGreater},
      {{1, 2}, {1, 2}, Order::kEquivalent},
  };
  elements_test::ExpectComparisons<double, ThreeWayOf<double>::type>(with_nan);
#if defined(CIRCULAR_LIST_THREE_WAY)
  static_assert(std::is_same_v<ThreeWayOf<int>::type, std::strong_ordering>);
  static_assert(
      std::is_same_v<ThreeWayOf<double>::type, std::partial_ordering>);
  static_assert(std::is_same_v<ThreeWayOf<elements_test::Tens>::type,
                               std::weak_ordering>);
  elements_test::ExpectComparisons<elements_test::WeakTens, std::weak_ordering>(
      by_tens);
  elements_test::ExpectComparisons<elements_test::Strong, std::strong_ordering>(
      by_value);
#endif
}

// The sentinel holds no value: a list makes exactly the values it holds,
// each in its own cell, and destroys each once.
TEST(ListElementsTest, AListMakesNoValueBeyondItsElements) {
  const std::size_t made = Tally::made;
  const std::ptrdiff_t live = Tally::live;
  {
    BasicList<Bare> empty;
    BasicList<NoDefault> none;
    EXPECT_EQ(Tally::made, made);
    BasicList<Bare> three(3);
    EXPECT_EQ(Tally::made, made + 3);
    BasicList<Bare> taken(std::move(three));
    empty = std::move(taken);
    EXPECT_EQ(Tally::made, made + 3) << "a move made a value";
    const BasicList<Bare> copy(empty);
    EXPECT_EQ(Tally::made, made + 6);
    EXPECT_EQ(Tally::live, live + 6);
    empty.clear();
    EXPECT_EQ(Tally::live, live + 3);
  }
  EXPECT_EQ(Tally::live, live);
}

// A record made from several arguments, and none.
class Named {
 public:
  Named() = default;
  Named(int key, std::string name) : key_(key), name_(std::move(name)) {}
  [[nodiscard]] int key() const { return key_; }
  [[nodiscard]] const std::string& name() const { return name_; }

 private:
  Tally tally_;
  int key_ = 0;
  std::string name_ = "none";
};

// emplace makes the value in its cell, from the arguments as given: no
// other value is made, copied or moved.
TEST(ListElementsTest, EmplaceMakesEachValueInPlaceFromItsArguments) {
  BasicList<Named> list;
  const std::size_t made = Tally::made;
  const std::string name = elements_test::kLong;
  Named& back = list.emplace_back(2, name);
  Named& front = list.emplace_front(1, "one");
  const BasicList<Named>::iterator middle =
      list.emplace(std::next(list.begin()), 3, std::string(name));
  Named& made_of_nothing = list.emplace_back();
  EXPECT_EQ(Tally::made, made + 4);
  EXPECT_EQ(&back, &*std::next(list.begin(), 2));
  EXPECT_EQ(&front, &list.front());
  EXPECT_EQ(&made_of_nothing, &list.back());
  EXPECT_EQ(middle, std::next(list.begin()));
  std::vector<std::pair<int, std::string>> held;
  std::transform(list.begin(), list.end(), std::back_inserter(held),
                 [](const Named& n) { return std::pair(n.key(), n.name()); });
  EXPECT_EQ(held, (std::vector<std::pair<int, std::string>>{
                      {1, "one"}, {3, name}, {2, name}, {0, "none"}}));
}

// A list of strings read once from a stream: the single-pass forms.
TEST(ListElementsTest, StringsReadOnceGoInWhole) {
  std::istringstream words("alpha beta gamma");
  BasicList<std::string> list((std::istream_iterator<std::string>(words)),
                              std::istream_iterator<std::string>());
  std::istringstream more("delta epsilon");
  list.insert(std::next(list.begin()), std::istream_iterator<std::string>(more),
              std::istream_iterator<std::string>());
  EXPECT_EQ(
      std::vector<std::string>(list.begin(), list.end()),
      (std::vector<std::string>{"alpha", "delta", "epsilon", "beta", "gamma"}));
  std::istringstream fewer("zeta");
  list.assign(std::istream_iterator<std::string>(fewer),
              std::istream_iterator<std::string>());
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
            std::vector<std::string>{"zeta"});
}

// The deduction guides: from a braced list, from two iterators (with an
// allocator or without), from n copies, and a copy.
static_assert(std::is_same_v<decltype(BasicList{1, 2, 3}), BasicList<int>>);
static_assert(
    std::is_same_v<
        decltype(BasicList(std::declval<std::vector<std::string>&>().begin(),
                           std::declval<std::vector<std::string>&>().end())),
        BasicList<std::string>>);
static_assert(std::is_same_v<decltype(BasicList(std::declval<const double*>(),
                                                std::declval<const double*>(),
                                                std::allocator<double>())),
                             BasicList<double>>);
static_assert(
    std::is_same_v<decltype(BasicList(std::size_t{3}, 'x')), BasicList<char>>);

TEST(ListElementsTest, DeductionGuidesGiveTheElementType) {
  const BasicList braced{1, 2, 3};
  const std::vector<std::string> words = {"a", "b"};
  const BasicList from_range(words.begin(), words.end());
  const BasicList copy = from_range;
  const BasicList copy_braced{braced};
  static_assert(std::is_same_v<decltype(copy), const BasicList<std::string>>);
  static_assert(std::is_same_v<decltype(copy_braced), const BasicList<int>>);
  EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.end()), words);
  EXPECT_EQ(std::vector<int>(copy_braced.begin(), copy_braced.end()),
            (std::vector<int>{1, 2, 3}));
}

// erase() and erase_if() are found by argument-dependent lookup for a list
// of any element, one of namespace std included; std::erase is not ours.
#if defined(__cpp_lib_erase_if) && defined(__cpp_concepts)
template <typename List, typename U>
constexpr bool kStdEraseTakes = requires(List& l, const U& u) {
  std::erase(l, u);
};
static_assert(!kStdEraseTakes<BasicList<std::string>, std::string>);
static_assert(kStdEraseTakes<std::vector<std::string>, std::string>);
#endif

TEST(ListElementsTest, EraseAndEraseIfAreFoundForAnyElement) {
  BasicList<std::string> list{"a", "bb", "a", "ccc"};
  EXPECT_EQ(erase(list, "a"), 2U);
  EXPECT_EQ(erase_if(list, [](const std::string& s) { return s.size() > 2; }),
            1U);
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
            std::vector<std::string>{"bb"});
  BasicList<NoDefault> records;
  records.emplace_back(1);
  records.emplace_back(2);
  EXPECT_EQ(erase(records, NoDefault(1)), 1U);
  EXPECT_EQ(erase_if(records, [](const NoDefault& r) { return r.key() == 2; }),
            1U);
  EXPECT_TRUE(records.empty());
}

}  // namespace
