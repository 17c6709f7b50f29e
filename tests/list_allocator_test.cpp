// SPDX-License-Identifier: MIT
// Lists over allocators of their own: a stateful counting allocator in each
// propagation setting, made to fail at each call in turn; elements that
// take the list's allocator; std::pmr lists whose default resource is
// std::pmr::null_memory_resource(), so that any stray use of it fails; and
// sort()'s temporary array, asked of the list's allocator. Runs with the
// global operator new and operator delete replaced (see alloc_hooks.hpp),
// so that what goes to the global heap is seen too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::malloc, std::free
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <scoped_allocator>  // std::scoped_allocator_adaptor
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__has_include)
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>  // mmap, for cells far from the heap
#define HAVE_MMAP 1
#endif
#endif

#include "alloc_hooks.hpp"
#include "counting_allocator.hpp"
#include "list_probe.hpp"
#include "throwing.hpp"
#include <circular_list/list.hpp>
#include <circular_list/pmr.hpp>

#if defined(__cpp_lib_memory_resource)
#include <list>
#include <memory_resource>
#endif

namespace {

using circular_list::BasicList;
using circular_list::ListProbe;
using Values = std::vector<std::int32_t>;

// A list over a counting allocator that propagates on nothing.
using Counted = counting::Allocator<std::int32_t>;
using CountedList = BasicList<std::int32_t, Counted>;

// An empty allocator that does not propagate on move assignment, so that
// only is_always_equal (true, as for any empty allocator) makes moves
// noexcept.
template <typename T>
struct Stateless {
  using value_type = T;
  Stateless() = default;
  template <typename U>
  // cppcheck-suppress noExplicitConstructor
  // NOLINTNEXTLINE(google-explicit-constructor): as allocators convert
  Stateless(const Stateless<U>& /*other*/) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* block, std::size_t n) noexcept {
    std::allocator<T>().deallocate(block, n);
  }
  friend bool operator==(Stateless /*a*/, Stateless /*b*/) noexcept {
    return true;
  }
  friend bool operator!=(Stateless /*a*/, Stateless /*b*/) noexcept {
    return false;
  }
};
using StatelessList = BasicList<std::int32_t, Stateless<std::int32_t>>;

// List is the list of 32-bit integers over the standard allocator, one
// pointer wide; a stateful allocator adds its own state, an empty one
// nothing.
static_assert(std::is_same_v<circular_list::List, BasicList<std::int32_t>>);
static_assert(std::is_same_v<circular_list::List::allocator_type,
                             std::allocator<std::int32_t>>);
static_assert(sizeof(circular_list::List) == sizeof(void*));
static_assert(sizeof(StatelessList) == sizeof(void*));
static_assert(sizeof(CountedList) == sizeof(void*) + sizeof(Counted));
static_assert(std::is_same_v<CountedList::allocator_type, Counted>);

// Moves are noexcept where the allocator says they cannot allocate: a move
// construction always, a move assignment where the allocator propagates or
// is always equal, a move with an allocator given where it is always equal.
template <typename L>
constexpr bool kMoveWithAllocatorIsNoexcept =
    std::is_nothrow_constructible_v<L, L&&, const typename L::allocator_type&>;
static_assert(std::is_nothrow_move_constructible_v<CountedList>);
static_assert(!std::is_nothrow_move_assignable_v<CountedList>);
static_assert(!kMoveWithAllocatorIsNoexcept<CountedList>);
static_assert(
    std::is_nothrow_move_assignable_v<BasicList<
        std::int32_t, counting::Allocator<std::int32_t, false, true>>>);
static_assert(std::is_nothrow_move_assignable_v<StatelessList>);
static_assert(kMoveWithAllocatorIsNoexcept<StatelessList>);
static_assert(std::is_nothrow_move_assignable_v<circular_list::List>);
static_assert(kMoveWithAllocatorIsNoexcept<circular_list::List>);
static_assert(
    noexcept(std::declval<CountedList&>().swap(std::declval<CountedList&>())));
// sort() stays noexcept whatever the allocator its array comes from.
static_assert(noexcept(std::declval<CountedList&>().sort()));
#if defined(__cpp_lib_memory_resource)
static_assert(
    std::is_same_v<circular_list::pmr::List,
                   BasicList<std::int32_t,
                             std::pmr::polymorphic_allocator<std::int32_t>>>);
static_assert(!std::is_nothrow_move_assignable_v<circular_list::pmr::List>);
static_assert(noexcept(std::declval<circular_list::pmr::List&>().sort()));
#endif

template <typename L>
Values ValuesOf(const L& list) {
  return Values(list.begin(), list.end());
}

// Empty when the list's allocator is one of `ledger` and every block the
// list owns, its sentinel (if it has one) and each of its cells, is one
// that ledger handed out and has not taken back; else what is not.
template <typename L>
std::string OwnedBy(const L& list, const counting::Ledger& ledger) {
  if (list.get_allocator().ledger() != &ledger) {
    return "the list's allocator is another ledger's";
  }
  const void* const sentinel = ListProbe::sentinel_cell(list);
  if (sentinel != nullptr && ledger.live.count(sentinel) == 0) {
    return "its sentinel is not the ledger's";
  }
  std::size_t i = 0;
  for (const void* cell : ListProbe::cells(list)) {
    if (ledger.live.count(cell) == 0) {
      return "its cell " + std::to_string(i) + " is not the ledger's";
    }
    ++i;
  }
  return "";
}

const Values kSource = {4, 5, 6};

// Each way of constructing a list with an allocator given: every block is
// made by that allocator, every element constructed through it, and the
// list the values come from is left as it was, but for a move.
TEST(ListAllocatorTest, EveryConstructorMakesItsCellsWithTheAllocatorGiven) {
  using L = CountedList;
  const struct {
    const char* name;
    Values values;
    L (*make)(const Counted& allocator, L& source);
  } kConstructors[] = {
      {"an allocator alone", {}, [](const Counted& a, L&) { return L(a); }},
      {"n values", {0, 0, 0}, [](const Counted& a, L&) { return L(3, a); }},
      {"n copies", {7, 7}, [](const Counted& a, L&) { return L(2, 7, a); }},
      {"a range",
       {4, 5, 6},
       [](const Counted& a, L& s) { return L(s.begin(), s.end(), a); }},
      {"a range, the list's type deduced",
       {4, 5, 6},
       [](const Counted& a, L&) {
         BasicList made(kSource.begin(), kSource.end(), a);
         static_assert(std::is_same_v<decltype(made), L>);
         return made;
       }},
      {"a single-pass range",
       {8, 9},
       [](const Counted& a, L&) {
         std::istringstream text("8 9");
         return L(std::istream_iterator<std::int32_t>(text),
                  std::istream_iterator<std::int32_t>(), a);
       }},
      {"a list of values",
       {1, 2},
       [](const Counted& a, L&) {
         return L({1, 2}, a);
       }},
      {"a copy", {4, 5, 6}, [](const Counted& a, L& s) { return L(s, a); }},
      {"a move, the allocators unequal",
       {4, 5, 6},
       [](const Counted& a, L& s) { return L(std::move(s), a); }},
  };
  for (const auto& row : kConstructors) {
    SCOPED_TRACE(row.name);
    counting::Ledger mine;
    counting::Ledger sources;
    {
      L source(kSource.begin(), kSource.end(), Counted(sources));
      const std::vector<const void*> source_cells = ListProbe::cells(source);
      const std::size_t source_allocations = sources.allocations;
      const L made = row.make(Counted(mine), source);
      EXPECT_EQ(ListProbe::ring_error(made, row.values), "");
      EXPECT_EQ(OwnedBy(made, mine), "");
      EXPECT_EQ(mine.allocations, row.values.size() + 1);
      EXPECT_EQ(mine.constructions, row.values.size());
      // cppcheck-suppress knownConditionTrueFalse ; unless make() allocates
      EXPECT_EQ(sources.allocations, source_allocations);
      EXPECT_EQ(ListProbe::ring_error(source, kSource), "");
      EXPECT_EQ(ListProbe::cells(source), source_cells);
    }
    EXPECT_TRUE(mine.balanced());
    EXPECT_TRUE(sources.balanced());
    EXPECT_EQ(mine.destructions, mine.constructions);
  }
}

// A copy's allocator is the one its source's selects; a move takes the
// source's allocator along with its ring, and the source, left with no
// ring, makes its next one with that same allocator.
TEST(ListAllocatorTest, ACopySelectsItsAllocatorAndAMoveTakesItAlong) {
  counting::Ledger original;
  counting::Ledger copies;
  original.copies_to = &copies;
  {
    CountedList list({1, 2, 3}, Counted(original));
    const CountedList copy(list);
    EXPECT_EQ(ListProbe::ring_error(copy, {1, 2, 3}), "");
    EXPECT_EQ(OwnedBy(copy, copies), "");

    const std::vector<const void*> cells = ListProbe::cells(list);
    const std::size_t allocations = original.allocations;
    CountedList moved(std::move(list));
    EXPECT_EQ(ListProbe::cells(moved), cells);
    EXPECT_EQ(OwnedBy(moved, original), "");
    const CountedList moved_again(std::move(moved), Counted(original));
    EXPECT_EQ(ListProbe::cells(moved_again), cells);
    EXPECT_EQ(OwnedBy(moved_again, original), "");
    EXPECT_EQ(original.allocations, allocations) << "a move allocated";

    // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from list is empty.
    EXPECT_TRUE(list.empty());
    list.push_back(4);
    EXPECT_EQ(OwnedBy(list, original), "");
    EXPECT_EQ(original.allocations, allocations + 2);
  }
  EXPECT_TRUE(original.balanced());
  EXPECT_TRUE(copies.balanced());
}

// Between unequal allocators that do not propagate, a move moves each
// element into a cell of the list's own: a list of move-only elements
// moves, each pointer arrives where it was meant to, and the source keeps
// its cells, each holding what a move leaves.
TEST(ListAllocatorTest, MovesBetweenUnequalAllocatorsMoveEachElement) {
  using Owner = std::unique_ptr<int>;
  using A = counting::Allocator<Owner>;
  using L = BasicList<Owner, A>;
  counting::Ledger mine;
  counting::Ledger theirs;
  {
    L source{A(theirs)};
    std::vector<const int*> pointees;
    for (int i = 0; i < 3; ++i) {
      source.push_back(std::make_unique<int>(i));
      pointees.push_back(source.back().get());
    }
    const std::vector<const void*> source_cells = ListProbe::cells(source);
    const auto pointees_of = [](const L& list) {
      std::vector<const int*> found;
      std::transform(list.begin(), list.end(), std::back_inserter(found),
                     [](const Owner& owner) { return owner.get(); });
      return found;
    };

    L built(std::move(source), A(mine));
    EXPECT_EQ(pointees_of(built), pointees);
    EXPECT_EQ(OwnedBy(built, mine), "");
    // cppcheck-suppress accessMoved
    // NOLINTNEXTLINE(bugprone-use-after-move): what the move left is seen
    EXPECT_EQ(ListProbe::cells(source), source_cells);
    EXPECT_EQ(pointees_of(source), std::vector<const int*>(3, nullptr));

    L assigned{A(theirs)};
    assigned.push_back(std::make_unique<int>(9));
    const void* const kept_cell = ListProbe::cells(assigned).front();
    const std::vector<const void*> built_cells = ListProbe::cells(built);
    assigned = std::move(built);
    EXPECT_EQ(pointees_of(assigned), pointees);
    EXPECT_EQ(OwnedBy(assigned, theirs), "");
    EXPECT_EQ(ListProbe::cells(assigned).front(), kept_cell);
    // cppcheck-suppress accessMoved
    // NOLINTNEXTLINE(bugprone-use-after-move): what the move left is seen
    EXPECT_EQ(ListProbe::cells(built), built_cells);
    EXPECT_EQ(pointees_of(built), std::vector<const int*>(3, nullptr));
  }
  EXPECT_TRUE(mine.balanced());
  EXPECT_TRUE(theirs.balanced());
  EXPECT_EQ(mine.destructions, mine.constructions);
  EXPECT_EQ(theirs.destructions, theirs.constructions);
}

// The list constructs and destroys its elements through its allocator, so
// that an element that takes an allocator gets the list's, by
// uses-allocator construction: even one made of no arguments, which here
// has no other way to be made.
TEST(ListAllocatorTest, ElementsThatTakeAnAllocatorGetTheLists) {
  using Text = std::basic_string<char, std::char_traits<char>,
                                 counting::Allocator<char>>;
  using A = std::scoped_allocator_adaptor<counting::Allocator<Text>>;
  const char* const kLong = "a text too long to be kept inside the string";
  counting::Ledger ledger;
  counting::Ledger elsewhere;
  {
    const Text outside(kLong, counting::Allocator<char>(elsewhere));
    BasicList<Text, A> list{A(counting::Allocator<Text>(ledger))};
    list.emplace_back(kLong);
    list.push_back(outside);
    list.insert(list.begin(), 2, outside);
    list.resize(6);
    list.resize(7, outside);
    ASSERT_EQ(std::distance(list.begin(), list.end()), 7);
    for (const Text& text : list) {
      EXPECT_EQ(text.get_allocator().ledger(), &ledger);
    }
    EXPECT_EQ(ledger.constructions, 7U);
    EXPECT_EQ(elsewhere.allocations, 1U) << "only `outside` is elsewhere's";
  }
  EXPECT_TRUE(ledger.balanced());
  EXPECT_TRUE(elsewhere.balanced());
  EXPECT_EQ(ledger.destructions, ledger.constructions);
}

// Each propagation setting of the counting allocator: on copy assignment,
// move assignment, swap, none or all.
template <bool kCopy, bool kMove, bool kSwap>
struct Propagating {
  static constexpr bool kOnCopy = kCopy;
  static constexpr bool kOnMove = kMove;
  static constexpr bool kOnSwap = kSwap;
  using Allocator = counting::Allocator<std::int32_t, kCopy, kMove, kSwap>;
  using List = BasicList<std::int32_t, Allocator>;
  static std::string Name() {
    const std::string on = std::string(kCopy ? " copy assignment" : "") +
                           (kMove ? " move assignment" : "") +
                           (kSwap ? " swap" : "");
    return "propagating on" + (on.empty() ? " nothing" : on);
  }
};
template <typename... S>
struct SettingList {};
using Settings =
    SettingList<Propagating<false, false, false>,
                Propagating<true, false, false>,
                Propagating<false, true, false>,
                Propagating<false, false, true>, Propagating<true, true, true>>;
// In each, a move construction is noexcept, a move assignment exactly
// where the allocator propagates on it, a move with an allocator given
// never (the allocators may be unequal).
template <typename... S>
constexpr bool MovesAreNoexceptWhereTheAllocatorSaysSo(SettingList<S...>*) {
  return ((std::is_nothrow_move_constructible_v<typename S::List> &&
           std::is_nothrow_move_assignable_v<typename S::List> == S::kOnMove &&
           !kMoveWithAllocatorIsNoexcept<typename S::List>)&&...);
}
static_assert(
    MovesAreNoexceptWhereTheAllocatorSaysSo(static_cast<Settings*>(nullptr)));
// Calls check with a null S* for each setting S, in turn, under a trace
// that names it. (A typed test would do, but for cppcheck, which does not
// know TYPED_TEST.)
template <typename... S, typename Check>
void ForEachSetting(SettingList<S...>* /*settings*/, Check check) {
  const auto one = [&check](auto* setting) {
    SCOPED_TRACE(std::remove_pointer_t<decltype(setting)>::Name());
    check(setting);
  };
  (one(static_cast<S*>(nullptr)), ...);
}

// Copy assignment, move assignment and swap take the other list's
// allocator exactly where it propagates, and each list's cells are always
// its allocator's: a list that keeps its allocator keeps its cells and
// makes only those it lacks; one that takes the other's gives its own
// back first, or, for a copy, once the copy is whole.
// Two ledgers: the list's own, and another list's, whose allocators are
// unequal to the list's. Every block must be back by the end, each to the
// ledger it came from.
template <typename S>
void AssignmentsAndSwapFollowThePropagationTraits() {
  using L = typename S::List;
  using A = typename S::Allocator;
  counting::Ledger own;
  counting::Ledger unequal;
  for (const bool equal : {true, false}) {
    SCOPED_TRACE(equal ? "allocators equal" : "allocators unequal");
    counting::Ledger& others = equal ? own : unequal;
    const auto start = [&](std::optional<L>& list, std::optional<L>& other) {
      list.emplace({1, 2, 3}, A(own));
      other.emplace({4, 5, 6, 7}, A(others));
    };
    std::optional<L> list;
    std::optional<L> other;
    {
      SCOPED_TRACE("copy assignment");
      start(list, other);
      const std::vector<const void*> cells = ListProbe::cells(*list);
      *list = *other;
      const bool takes = !equal && S::kOnCopy;
      EXPECT_EQ(ListProbe::ring_error(*list, {4, 5, 6, 7}), "");
      EXPECT_EQ(OwnedBy(*list, takes ? others : own), "");
      EXPECT_EQ(OwnedBy(*other, others), "");
      if (!takes) {
        EXPECT_TRUE(std::equal(cells.begin(), cells.end(),
                               ListProbe::cells(*list).begin()))
            << "a cell was made anew";
      }
      list.reset();
      other.reset();
    }
    {
      SCOPED_TRACE("move assignment");
      start(list, other);
      const std::vector<const void*> cells = ListProbe::cells(*list);
      const std::vector<const void*> other_cells = ListProbe::cells(*other);
      *list = std::move(*other);
      EXPECT_EQ(ListProbe::ring_error(*list, {4, 5, 6, 7}), "");
      if (equal || S::kOnMove) {
        EXPECT_EQ(ListProbe::cells(*list), other_cells);
        EXPECT_EQ(OwnedBy(*list, others), "");
        EXPECT_TRUE(other->empty());
      } else {
        EXPECT_EQ(OwnedBy(*list, own), "");
        EXPECT_TRUE(std::equal(cells.begin(), cells.end(),
                               ListProbe::cells(*list).begin()))
            << "a cell was made anew";
        EXPECT_EQ(ListProbe::cells(*other), other_cells);
      }
      EXPECT_EQ(OwnedBy(*other, others), "");
      list.reset();
      other.reset();
    }
    if (equal || S::kOnSwap) {
      SCOPED_TRACE("swap");
      start(list, other);
      const std::vector<const void*> cells = ListProbe::cells(*list);
      const std::vector<const void*> other_cells = ListProbe::cells(*other);
      swap(*list, *other);
      EXPECT_EQ(ListProbe::cells(*list), other_cells);
      EXPECT_EQ(ListProbe::cells(*other), cells);
      EXPECT_EQ(OwnedBy(*list, others), "");
      EXPECT_EQ(OwnedBy(*other, own), "");
      list.reset();
      other.reset();
    }
  }
  EXPECT_TRUE(own.balanced()) << own.foreign << " foreign blocks";
  EXPECT_TRUE(unequal.balanced()) << unequal.foreign << " foreign blocks";
}
TEST(ListPropagationTest, AssignmentsAndSwapFollowThePropagationTraits) {
  ForEachSetting(static_cast<Settings*>(nullptr), [](auto* setting) {
    AssignmentsAndSwapFollowThePropagationTraits<
        std::remove_pointer_t<decltype(setting)>>();
  });
}

// Every operation that allocates, with each of its allocations made to
// fail in turn, from whichever allocator it asks: all three lists (the
// list, one whose allocator is unequal to its, one whose allocator is
// equal) are left exactly as they were, the list with its allocator; on
// success the list, or the list the operation made, holds what it should
// in blocks of the allocator it should have.
template <typename S>
void EachFailedAllocationLeavesEveryListAsItWas() {
  using L = typename S::List;
  using A = typename S::Allocator;
  constexpr bool kOnCopy = S::kOnCopy;
  constexpr bool kOnMove = S::kOnMove;
  enum Owner { kOwn, kOthers };
  const struct {
    const char* name;
    bool ringless;  // the list starts with no ring, else as {1, 2, 3}
    std::size_t allocations;
    Values values;  // what the list holds after, or the list made
    Owner owner;    // whose allocator and blocks it then has
    void (*apply)(L& list, L& other, L& same, std::optional<L>& made);
  } kAllocating[] = {
      // One element.
      {"push_back",
       false,
       1,
       {1, 2, 3, 9},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.push_back(9); }},
      {"push_front",
       false,
       1,
       {9, 1, 2, 3},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.push_front(9); }},
      {"emplace",
       false,
       1,
       {1, 9, 2, 3},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) {
         l.emplace(std::next(l.begin()), 9);
       }},
      {"emplace_front",
       false,
       1,
       {9, 1, 2, 3},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.emplace_front(9); }},
      {"emplace_back",
       false,
       1,
       {1, 2, 3, 9},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.emplace_back(9); }},
      {"insert one",
       false,
       1,
       {1, 2, 3, 9},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.insert(l.end(), 9); }},
      // More than one element.
      {"insert n copies",
       false,
       3,
       {1, 9, 9, 9, 2, 3},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) {
         l.insert(std::next(l.begin()), 3, 9);
       }},
      {"insert a range",
       false,
       3,
       {4, 5, 6, 1, 2, 3},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) {
         l.insert(l.begin(), kSource.begin(), kSource.end());
       }},
      {"insert a single-pass range",
       false,
       2,
       {1, 2, 3, 8, 9},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) {
         std::istringstream text("8 9");
         l.insert(l.end(), std::istream_iterator<std::int32_t>(text),
                  std::istream_iterator<std::int32_t>());
       }},
      {"insert a list of values",
       false,
       2,
       {1, 2, 3, 8, 9},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) {
         l.insert(l.end(), {8, 9});
       }},
      {"resize up",
       false,
       2,
       {1, 2, 3, 0, 0},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.resize(5); }},
      {"resize up with a value",
       false,
       2,
       {1, 2, 3, 9, 9},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.resize(5, 9); }},
      // Replacing the elements: only the cells the list lacks are made,
      // unless the allocator changes.
      {"assign n copies",
       false,
       2,
       {9, 9, 9, 9, 9},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.assign(5, 9); }},
      {"assign a longer range",
       false,
       1,
       {4, 5, 6, 7},
       kOwn,
       [](L& l, L& other, L&, std::optional<L>&) {
         l.assign(other.begin(), other.end());
       }},
      {"assign a single-pass range",
       false,
       4,
       {4, 5, 6, 7},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) {
         std::istringstream text("4 5 6 7");
         l.assign(std::istream_iterator<std::int32_t>(text),
                  std::istream_iterator<std::int32_t>());
       }},
      {"assign a list of values",
       false,
       1,
       {4, 5, 6, 7},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) {
         l = {4, 5, 6, 7};
       }},
      {"copy assign, the allocators equal",
       false,
       1,
       {4, 5, 6, 7},
       kOwn,
       [](L& l, L&, L& same, std::optional<L>&) { l = same; }},
      {"copy assign, the allocators unequal",
       false,
       kOnCopy ? 5U : 1U,
       {4, 5, 6, 7},
       kOnCopy ? kOthers : kOwn,
       [](L& l, L& other, L&, std::optional<L>&) { l = other; }},
      {"move assign, the allocators unequal",
       false,
       kOnMove ? 0U : 1U,
       {4, 5, 6, 7},
       kOnMove ? kOthers : kOwn,
       [](L& l, L& other, L&, std::optional<L>&) { l = std::move(other); }},
      // A new list: its sentinel and its cells.
      {"copy construct",
       false,
       4,
       {1, 2, 3},
       kOwn,
       [](L& l, L&, L&, std::optional<L>& made) { made.emplace(l); }},
      {"copy construct with an allocator",
       false,
       5,
       {4, 5, 6, 7},
       kOwn,
       [](L& l, L& other, L&, std::optional<L>& made) {
         made.emplace(other, l.get_allocator());
       }},
      {"move construct with an unequal allocator",
       false,
       5,
       {4, 5, 6, 7},
       kOwn,
       [](L& l, L& other, L&, std::optional<L>& made) {
         made.emplace(std::move(other), l.get_allocator());
       }},
      {"construct from a range",
       false,
       4,
       {4, 5, 6},
       kOwn,
       [](L& l, L&, L&, std::optional<L>& made) {
         made.emplace(kSource.begin(), kSource.end(), l.get_allocator());
       }},
      // A list with no ring makes its sentinel first, with its allocator,
      // unless it takes the other's.
      {"push_back with no ring",
       true,
       2,
       {9},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.push_back(9); }},
      {"assign with no ring",
       true,
       3,
       {9, 9},
       kOwn,
       [](L& l, L&, L&, std::optional<L>&) { l.assign(2, 9); }},
      {"splice with no ring",
       true,
       1,
       {4, 5, 6, 7},
       kOwn,
       [](L& l, L&, L& same, std::optional<L>&) { l.splice(l.end(), same); }},
      {"merge with no ring",
       true,
       1,
       {4, 5, 6, 7},
       kOwn,
       [](L& l, L&, L& same, std::optional<L>&) { l.merge(same); }},
      {"copy assign with no ring, the allocators unequal",
       true,
       5,
       {4, 5, 6, 7},
       kOnCopy ? kOthers : kOwn,
       [](L& l, L& other, L&, std::optional<L>&) { l = other; }},
      {"move assign with no ring, the allocators unequal",
       true,
       kOnMove ? 0U : 5U,
       {4, 5, 6, 7},
       kOnMove ? kOthers : kOwn,
       [](L& l, L& other, L&, std::optional<L>&) { l = std::move(other); }},
  };
  counting::Ledger own;
  counting::Ledger others;
  for (const auto& op : kAllocating) {
    SCOPED_TRACE(op.name);
    const std::size_t failed =
        throwing::FailEachCallInTurn(op.allocations, [&](std::size_t k) {
          SCOPED_TRACE("failing allocation " + std::to_string(k + 1));
          std::optional<L> list;
          if (op.ringless) {
            list.emplace(A(own));
            const L taken(std::move(*list));
          } else {
            list.emplace({1, 2, 3}, A(own));
          }
          std::optional<L> other;
          other.emplace({4, 5, 6, 7}, A(others));
          std::optional<L> same;
          same.emplace({4, 5, 6, 7}, A(own));
          std::optional<L> made;
          const Values values = ValuesOf(*list);
          const std::vector<const void*> cells = ListProbe::cells(*list);
          const std::vector<const void*> other_cells = ListProbe::cells(*other);
          const std::vector<const void*> same_cells = ListProbe::cells(*same);
          const std::size_t failures = own.failures + others.failures;
          own.fail_at = k + 1;
          others.fail_at = k + 1;
          bool threw = false;
          try {
            op.apply(*list, *other, *same, made);
          } catch (const std::bad_alloc&) {
            threw = true;
          }
          own.fail_at = 0;
          others.fail_at = 0;
          EXPECT_EQ(own.failures + others.failures, failures + (threw ? 1 : 0))
              << "threw without a failed allocation";
          if (threw) {
            EXPECT_FALSE(made.has_value());
            EXPECT_EQ(ListProbe::ring_error(*list, values), "");
            EXPECT_EQ(ListProbe::cells(*list), cells);
            EXPECT_EQ(OwnedBy(*list, own), "");
            EXPECT_EQ(ListProbe::ring_error(*other, {4, 5, 6, 7}), "");
            EXPECT_EQ(ListProbe::cells(*other), other_cells);
            EXPECT_EQ(OwnedBy(*other, others), "");
            EXPECT_EQ(ListProbe::ring_error(*same, {4, 5, 6, 7}), "");
            EXPECT_EQ(ListProbe::cells(*same), same_cells);
          } else {
            const L& result = made ? *made : *list;
            EXPECT_EQ(ListProbe::ring_error(result, op.values), "");
            EXPECT_EQ(OwnedBy(result, op.owner == kOwn ? own : others), "");
          }
          return threw;
        });
    EXPECT_EQ(failed, op.allocations) << "allocations the operation makes";
    EXPECT_TRUE(own.balanced()) << own.foreign << " foreign blocks";
    EXPECT_TRUE(others.balanced()) << others.foreign << " foreign blocks";
  }
}
TEST(ListPropagationTest, EachFailedAllocationLeavesEveryListAsItWas) {
  ForEachSetting(static_cast<Settings*>(nullptr), [](auto* setting) {
    EachFailedAllocationLeavesEveryListAsItWas<
        std::remove_pointer_t<decltype(setting)>>();
  });
}

// Values drawn at random, and the same sorted.
Values Drawn(std::size_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  Values values(n);
  std::generate(values.begin(), values.end(),
                [&random] { return static_cast<std::int32_t>(random()); });
  return values;
}
Values Sorted(Values values) {
  std::sort(values.begin(), values.end());
  return values;
}

// The length from which sort() of a list of 32-bit integers takes its
// temporary array.
constexpr std::size_t kBufferedFrom = circular_list::detail::DigitSort<
    ListProbe::Cell<std::int32_t>>::kBufferedFrom;

// Blocks from std::malloc, out of the replaced operator new's sight; notes
// the largest it handed out.
class MallocBlocks : public counting::Source {
 public:
  void* take(std::size_t bytes, std::size_t alignment) override {
    void* const block =
        alignment <= alignof(std::max_align_t) ? std::malloc(bytes) : nullptr;
    if (block == nullptr) {
      throw std::bad_alloc();
    }
    largest_ = std::max(largest_, bytes);
    return block;
  }
  void give_back(void* block, std::size_t /*bytes*/,
                 std::size_t /*alignment*/) noexcept override {
    std::free(block);
  }
  [[nodiscard]] std::size_t largest() const { return largest_; }

 private:
  std::size_t largest_ = 0;
};

// sort() of a long list asks the list's allocator for its array, and gives
// it back before it returns; the global heap gives it nothing but the
// ledger's own note of that block. An allocator that throws there, or
// returns null, leaves sort() to sort without it.
TEST(ListAllocatorTest, SortTakesItsArrayFromTheListsAllocatorOrGoesWithout) {
  const struct {
    const char* name;
    std::size_t fail_at;
    bool by_null;
  } kWays[] = {
      {"the array given", 0, false},
      {"the allocator throws", 1, false},
      {"the allocator returns null", 1, true},
  };
  const std::size_t n = kBufferedFrom;
  const Values values = Drawn(n, 5);
  const Values sorted = Sorted(values);
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.name);
    MallocBlocks blocks;
    counting::Ledger ledger;
    ledger.source = &blocks;
    {
      CountedList list(values.begin(), values.end(), Counted(ledger));
      const std::size_t allocations = ledger.allocations;
      const std::size_t cell_bytes = blocks.largest();
      ledger.fail_at = way.fail_at;
      ledger.fail_by_null = way.by_null;
      alloc_hooks::reset();
      list.sort();
      const alloc_hooks::Stats global = alloc_hooks::stats();
      // cppcheck-suppress redundantAssignment ; sort() read it
      ledger.fail_at = 0;
      EXPECT_EQ(ListProbe::ring_error(list, sorted), "");
      const bool given = way.fail_at == 0;
      EXPECT_EQ(ledger.failures, given ? 0U : 1U);
      EXPECT_EQ(ledger.allocations - allocations, given ? 1U : 0U);
      EXPECT_EQ(ledger.live.size(), n + 1) << "the array was not given back";
      if (given) {
        EXPECT_GE(blocks.largest(), 4 * n) << "an array too small";
      } else {
        EXPECT_EQ(blocks.largest(), cell_bytes);
      }
      EXPECT_LE(global.allocations, 1U);
      for (std::size_t i = 0; i < global.allocations; ++i) {
        EXPECT_LT(global.allocated_size[i], 4 * n)
            << "the array came from the global heap";
      }
    }
    EXPECT_TRUE(ledger.balanced());
  }
}

#if defined(HAVE_MMAP)
// Blocks from std::malloc, but for the one taken `nth` (0 the first),
// which comes from a page mapped far from the block taken before it:
// farther than `reach` bytes, if the system can be brought to map one
// there. The page goes when this does.
class OneFarBlock : public counting::Source {
 public:
  OneFarBlock(std::size_t nth, std::uintptr_t reach)
      : nth_(nth), reach_(reach) {}
  OneFarBlock(const OneFarBlock&) = delete;
  OneFarBlock& operator=(const OneFarBlock&) = delete;
  ~OneFarBlock() {
    if (far_ != nullptr) {
      munmap(far_, kPage);
    }
  }

  void* take(std::size_t bytes, std::size_t /*alignment*/) override {
    if (taken_++ == nth_ && bytes <= kPage) {
      far_ = MapFarFrom(reinterpret_cast<std::uintptr_t>(last_));
      if (far_ != nullptr) {
        return far_;
      }
    }
    last_ = std::malloc(bytes);
    if (last_ == nullptr) {
      throw std::bad_alloc();
    }
    return last_;
  }
  void give_back(void* block, std::size_t /*bytes*/,
                 std::size_t /*alignment*/) noexcept override {
    if (block != far_) {
      std::free(block);
    }
  }
  // The far block, or null if it could not be mapped.
  [[nodiscard]] const void* far() const { return far_; }

 private:
  static constexpr std::size_t kPage = 1 << 16;

  // Tries the address the system picks itself (on 64-bit Linux, terabytes
  // from the heap), then addresses 2^36 and 2^40 bytes on either side.
  [[nodiscard]] void* MapFarFrom(std::uintptr_t near) const {
    const std::uint64_t from = near;
    const std::uint64_t hints[] = {
        0, from + (std::uint64_t{1} << 36), from - (std::uint64_t{1} << 36),
        from + (std::uint64_t{1} << 40), from - (std::uint64_t{1} << 40)};
    for (const std::uint64_t hint : hints) {
      const std::uintptr_t at =
          static_cast<std::uintptr_t>(hint) & ~std::uintptr_t{kPage - 1};
      int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(MAP_FIXED_NOREPLACE)
      flags |= at != 0 ? MAP_FIXED_NOREPLACE : 0;
#endif
      // NOLINTNEXTLINE(performance-no-int-to-ptr): an address to ask for
      void* const page = mmap(reinterpret_cast<void*>(at), kPage,
                              PROT_READ | PROT_WRITE, flags, -1, 0);
      if (page == MAP_FAILED) {
        continue;
      }
      const auto got = reinterpret_cast<std::uintptr_t>(page);
      if ((got > near ? got - near : near - got) > 2 * reach_) {
        return page;
      }
      munmap(page, kPage);
    }
    return nullptr;
  }

  std::size_t nth_;
  std::uintptr_t reach_;
  std::size_t taken_ = 0;
  void* last_ = nullptr;
  void* far_ = nullptr;
};

// The array sort keeps each cell's place as 32 bits of alignment units
// from the ring's first cell, which reach 2^31 units either way: a long
// list with one cell beyond that, wherever in the ring its walks take it,
// is refused the array (asked for, and given back) and sorted by links.
// The cells the first pass dealt from either end and those each of the
// four walkers takes in lock step are each checked.
TEST(ListAllocatorTest, ALongSortRefusesTheArrayForACellOutOfItsReach) {
  if (sizeof(void*) <= 4) {
    GTEST_SKIP() << "32-bit places reach every cell of a 32-bit address space";
  }
  using Cell = ListProbe::Cell<std::int32_t>;
  const std::uintptr_t reach = (std::uintptr_t{1} << 31) * alignof(Cell);
  using Sort = circular_list::detail::DigitSort<Cell>;
  // The first pass deals this many cells from each end before it asks for
  // the array; four walkers take the rest, from both ends of two halves.
  const std::size_t n = kBufferedFrom;
  const std::size_t dealt = Sort::kAsksForArrayAfter / 2;
  const std::size_t quarter = (n - 2 * dealt) / 4;
  const struct {
    const char* name;
    std::size_t at;  // the far cell's index in the list
  } kPlaces[] = {
      {"dealt from the front", dealt / 2},
      {"dealt from the back", n - dealt / 2},
      {"walked in lock step from the first not dealt", dealt + 10},
      {"walked in lock step back from the middle", dealt + 2 * quarter - 10},
      {"walked in lock step on from the middle", n / 2 + 10},
      {"walked in lock step back from the last not dealt", n - dealt - 10},
  };
  const Values values = Drawn(n, 11);
  const Values sorted = Sorted(values);
  for (const auto& place : kPlaces) {
    SCOPED_TRACE(place.name);
    OneFarBlock blocks(place.at + 1, reach);  // the sentinel is the first
    counting::Ledger ledger;
    ledger.source = &blocks;
    {
      CountedList list(values.begin(), values.end(), Counted(ledger));
      const std::vector<const void*> cells = ListProbe::cells(list);
      ASSERT_EQ(cells.size(), n);
      if (blocks.far() == nullptr) {
        GTEST_SKIP() << "no page could be mapped far from the heap";
      }
      ASSERT_EQ(cells[place.at], blocks.far());
      std::uintptr_t low = UINTPTR_MAX;
      std::uintptr_t high = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (i != place.at) {
          const auto at = reinterpret_cast<std::uintptr_t>(cells[i]);
          low = std::min(low, at);
          high = std::max(high, at);
        }
      }
      const auto far = reinterpret_cast<std::uintptr_t>(blocks.far());
      if (!(far > high && far - high > reach) &&
          !(far < low && low - far > reach)) {
        GTEST_SKIP() << "the far page is within reach of the heap's cells";
      }
      const std::size_t allocations = ledger.allocations;
      list.sort();
      EXPECT_EQ(ListProbe::ring_error(list, sorted), "");
      EXPECT_EQ(ledger.allocations - allocations, 1U) << "no array asked for";
      EXPECT_EQ(ledger.live.size(), n + 1) << "the array was not given back";
    }
    EXPECT_TRUE(ledger.balanced());
  }
}
#endif

#if defined(__cpp_lib_memory_resource)
// A memory resource that counts the blocks it hands out and takes back,
// takes them from std::malloc (out of the replaced operator new's sight)
// and fails its k-th allocation on request.
class CountingResource final : public std::pmr::memory_resource {
 public:
  std::size_t allocations = 0;
  std::size_t deallocations = 0;
  std::size_t failures = 0;
  std::size_t bytes_out = 0;
  std::size_t largest = 0;
  // The allocation that throws std::bad_alloc, once: 1 is the next one.
  std::size_t fail_at = 0;

  [[nodiscard]] bool balanced() const {
    return allocations == deallocations && bytes_out == 0;
  }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (fail_at != 0 && --fail_at == 0) {
      ++failures;
      throw std::bad_alloc();
    }
    void* const block = alignment <= alignof(std::max_align_t)
                            ? std::malloc(bytes == 0 ? 1 : bytes)
                            : nullptr;
    if (block == nullptr) {
      throw std::bad_alloc();
    }
    ++allocations;
    bytes_out += bytes;
    largest = std::max(largest, bytes);
    return block;
  }
  void do_deallocate(void* block, std::size_t bytes,
                     std::size_t /*alignment*/) override {
    ++deallocations;
    bytes_out -= bytes;
    std::free(block);
  }
  [[nodiscard]] bool do_is_equal(
      const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};

// Lists over two counting resources, with the default resource one that
// fails every allocation: a list that asked it for anything would throw.
class ListPmrTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ =
        std::pmr::set_default_resource(std::pmr::null_memory_resource());
  }
  void TearDown() override {
    std::pmr::set_default_resource(previous_);
    EXPECT_TRUE(resource_.balanced());
    EXPECT_TRUE(other_resource_.balanced());
  }

  // The blocks a list owns: its cells, and its sentinel if it has one.
  template <typename L>
  static std::size_t BlocksOf(const L& list) {
    return ListProbe::cells(list).size() +
           (ListProbe::sentinel_cell(list) != nullptr ? 1 : 0);
  }

  CountingResource resource_;
  CountingResource other_resource_;

 private:
  std::pmr::memory_resource* previous_ = nullptr;
};

// Every block a pmr list makes comes from the resource it was given, its
// sort's array too; between lists of two resources the elements move.
TEST_F(ListPmrTest, EveryBlockComesFromTheListsResource) {
  using circular_list::pmr::List;
  {
    List list({3, 1, 2}, &resource_);
    list.push_back(4);
    list.insert(list.begin(), 2, 0);
    list.resize(8);
    list.sort();
    EXPECT_EQ(ListProbe::ring_error(list, {0, 0, 0, 0, 1, 2, 3, 4}), "");
    const List copy(list, &other_resource_);
    EXPECT_EQ(other_resource_.allocations, BlocksOf(copy));
    List moved(std::move(list), &other_resource_);
    EXPECT_EQ(ListProbe::ring_error(moved, ValuesOf(copy)), "");
    List taken(std::move(moved));
    list = copy;
    list.splice(list.end(), List({5}, &resource_));
    EXPECT_EQ(resource_.allocations - resource_.deallocations, BlocksOf(list));
    // NOLINTNEXTLINE(bugprone-use-after-move): moved from, it owns nothing
    EXPECT_EQ(other_resource_.allocations - other_resource_.deallocations,
              BlocksOf(copy) + BlocksOf(taken) + BlocksOf(moved));
    EXPECT_EQ(list.get_allocator().resource(), &resource_);
    EXPECT_EQ(taken.get_allocator().resource(), &other_resource_);
  }
  EXPECT_GT(resource_.allocations, 0U);
}

// A copy made with no allocator given takes what its source's allocator
// selects, which for a polymorphic allocator is the default resource, as
// for std::pmr::list: here it fails, and the copy leaves nothing behind.
TEST_F(ListPmrTest, ACopyWithNoAllocatorGivenAsksTheDefaultResource) {
  const circular_list::pmr::List list({1, 2, 3}, &resource_);
  EXPECT_THROW(static_cast<void>(circular_list::pmr::List(list)),
               std::bad_alloc);
  const std::pmr::list<std::int32_t> standard({1, 2, 3}, &resource_);
  EXPECT_THROW(static_cast<void>(std::pmr::list<std::int32_t>(standard)),
               std::bad_alloc);
  EXPECT_EQ(ListProbe::ring_error(list, {1, 2, 3}), "");
}

const char* const kLong = "a string too long to be kept inside the string";

// A pmr list gives its resource to the pmr strings it holds, however they
// are made: from a string of another resource, of no arguments, copied or
// moved into a list of another resource.
TEST_F(ListPmrTest, StringsInAPmrListGetTheListsResource) {
  using Strings = circular_list::pmr::BasicList<std::pmr::string>;
  const auto expect_all_of = [](const Strings& list,
                                const std::pmr::memory_resource* resource) {
    for (const std::pmr::string& text : list) {
      EXPECT_EQ(text.get_allocator().resource(), resource) << text;
    }
  };
  {
    const std::pmr::string outside(kLong, &other_resource_);
    Strings list(&resource_);
    list.emplace_back(kLong);
    list.push_back(outside);
    list.push_back(std::pmr::string(kLong, &other_resource_));
    list.insert(list.begin(), 2, outside);
    const char* const words[] = {kLong, kLong};
    list.insert(list.end(), std::begin(words), std::end(words));
    list.resize(8);
    list.resize(9, outside);
    ASSERT_EQ(std::distance(list.begin(), list.end()), 9);
    expect_all_of(list, &resource_);

    Strings copy(list, &other_resource_);
    expect_all_of(copy, &other_resource_);
    const Strings moved(std::move(copy), &resource_);
    expect_all_of(moved, &resource_);
    Strings assigned(&other_resource_);
    assigned = moved;
    expect_all_of(assigned, &other_resource_);
    assigned.emplace_front(kLong);
    assigned = std::move(list);
    expect_all_of(assigned, &other_resource_);
    EXPECT_EQ(std::distance(assigned.begin(), assigned.end()), 9);
  }
  EXPECT_GT(resource_.allocations, 0U);
}

// Each allocation of a pmr list of pmr strings, a cell's or a string's,
// made to fail in turn: the list is left exactly as it was, and every
// block goes back.
TEST_F(ListPmrTest, EachFailedAllocationLeavesAListOfStringsAsItWas) {
  using Strings = circular_list::pmr::BasicList<std::pmr::string>;
  const std::string kOther(std::string(kLong).size(), 'x');
  const struct {
    const char* name;
    std::size_t allocations;
    void (*apply)(Strings& list, std::optional<Strings>& made);
  } kAllocating[] = {
      {"emplace_back", 2,
       [](Strings& l, std::optional<Strings>&) { l.emplace_back(kLong); }},
      {"insert n copies", 4,
       [](Strings& l, std::optional<Strings>&) {
         l.insert(l.begin(), 2, l.front());
       }},
      {"resize up with a value", 4,
       [](Strings& l, std::optional<Strings>&) { l.resize(3, l.front()); }},
      // The value assigned to the cell the list has fits in its string.
      {"assign more than it holds", 4,
       [](Strings& l, std::optional<Strings>&) {
         const std::string values[] = {std::string(kLong).replace(0, 1, "A"),
                                       kLong, kLong};
         l.assign(std::begin(values), std::end(values));
       }},
      {"copy construct with an allocator", 3,
       [](Strings& l, std::optional<Strings>& made) {
         made.emplace(l, l.get_allocator());
       }},
  };
  for (const auto& op : kAllocating) {
    SCOPED_TRACE(op.name);
    const std::size_t failed =
        throwing::FailEachCallInTurn(op.allocations, [&](std::size_t k) {
          SCOPED_TRACE("failing allocation " + std::to_string(k + 1));
          std::optional<Strings> list(std::in_place, &resource_);
          list->emplace_back(kOther.c_str());
          std::vector<std::pmr::string> before;
          before.emplace_back(kOther.c_str(), &resource_);
          std::optional<Strings> made;
          const std::vector<const void*> cells = ListProbe::cells(*list);
          resource_.fail_at = k + 1;
          bool threw = false;
          try {
            op.apply(*list, made);
          } catch (const std::bad_alloc&) {
            threw = true;
          }
          resource_.fail_at = 0;
          if (threw) {
            EXPECT_FALSE(made.has_value());
            EXPECT_EQ(ListProbe::cells(*list), cells);
            EXPECT_EQ(ListProbe::ring_error(*list, before), "");
          }
          return threw;
        });
    EXPECT_EQ(failed, op.allocations) << "allocations the operation makes";
    EXPECT_TRUE(resource_.balanced());
  }
}

// sort() of a long pmr list takes its array from the list's resource, and
// nothing from the global heap.
TEST_F(ListPmrTest, SortTakesItsArrayFromTheListsResource) {
  const std::size_t n = kBufferedFrom;
  const Values values = Drawn(n, 7);
  circular_list::pmr::List list(values.begin(), values.end(), &resource_);
  const std::size_t allocations = resource_.allocations;
  const std::size_t cell_bytes = resource_.largest;
  alloc_hooks::reset();
  list.sort();
  EXPECT_EQ(alloc_hooks::stats().allocations, 0U);
  EXPECT_EQ(ListProbe::ring_error(list, Sorted(values)), "");
  EXPECT_EQ(resource_.allocations - allocations, 1U);
  EXPECT_EQ(resource_.allocations - resource_.deallocations, n + 1);
  EXPECT_GT(resource_.largest, cell_bytes);
}
#endif

}  // namespace
