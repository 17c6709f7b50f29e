// SPDX-License-Identifier: MIT
// The preconditions that can be checked in constant time. This file is
// built several ways (tests/CMakeLists.txt): with checks on, by the
// assertions of a debug build, by _GLIBCXX_ASSERTIONS or by
// CIRCULAR_LIST_HARDENED=1 in an optimised -DNDEBUG build, and with checks
// off, in a plain optimised build or by CIRCULAR_LIST_HARDENED=0. The build
// says which it expects as EXPECT_CHECKS: 1 on, 0 off, or, for the plain
// optimised build, AS_THE_STANDARD_LIBRARY: on exactly where the standard
// library's own assertions are. That is nowhere unless the standard library
// turns them on by itself, as libstdc++'s debug mode (_GLIBCXX_DEBUG) does.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>  // SIGABRT
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "counting_allocator.hpp"
#include "list_probe.hpp"
#include <circular_list/list.hpp>

#define AS_THE_STANDARD_LIBRARY 2
#if !defined(EXPECT_CHECKS)
#error "build this test with EXPECT_CHECKS=0, 1 or AS_THE_STANDARD_LIBRARY"
#elif EXPECT_CHECKS != AS_THE_STANDARD_LIBRARY
#define CHECKS_EXPECTED EXPECT_CHECKS
#elif defined(_GLIBCXX_ASSERTIONS)
#define CHECKS_EXPECTED 1
#else
#define CHECKS_EXPECTED 0
#endif
static_assert(CIRCULAR_LIST_HARDENED == CHECKS_EXPECTED,
              "the build checks preconditions where it says it does");

namespace {

using circular_list::BasicList;
using circular_list::List;
using circular_list::ListProbe;

constexpr bool kChecks = CHECKS_EXPECTED != 0;

// A failed check makes a constant expression non-constant.
template <auto kFunction>
constexpr bool kIsConstant = requires {
  typename std::integral_constant<int, (kFunction(), 0)>;
};

constexpr int FrontOfOne() { return List{4}.front(); }
constexpr int FrontOfEmpty() { return List().front(); }
constexpr int BackOfEmpty() { return List().back(); }
static_assert(kIsConstant<&FrontOfOne>);
static_assert(kIsConstant<&FrontOfEmpty> == !kChecks);
static_assert(kIsConstant<&BackOfEmpty> == !kChecks);

// Where checks are off, the condition is not even evaluated.
TEST(ListHardeningTest, ACheckEvaluatesItsConditionOnlyWhereChecksAreOn) {
  int evaluated = 0;
  CIRCULAR_LIST_EXPECTS((++evaluated, true), "never fails");
  EXPECT_EQ(evaluated, kChecks ? 1 : 0);
}

// A failed check aborts the program, and the first line on standard error,
// whole, names the precondition (an emulator may add lines of its own after
// the abort). `what` is the name as a regular expression.
#define EXPECT_STOPS(statement, what)                      \
  EXPECT_EXIT(statement, testing::KilledBySignal(SIGABRT), \
              "^circular_list: precondition failed: " what "\n")

// The checks hold for a list of any element type: of 32-bit integers, of
// strings (whose sentinel holds no value at all) and over an allocator of
// its own. Each check below runs for a list of each (a template of its
// own, not a typed test: libc++'s container annotations take GoogleTest's
// registration of typed tests, built without AddressSanitizer, for an
// overflow in the optimised builds).
template <typename L>
struct Lists {
  using T = typename L::value_type;
  // A value of T, told apart by i.
  static T Value(std::int32_t i) {
    if constexpr (std::is_same_v<T, std::string>) {
      return std::string(40, static_cast<char>('a' + i));
    } else {
      return i;
    }
  }
  static L Empty() {
    if constexpr (std::is_default_constructible_v<typename L::allocator_type>) {
      return L();
    } else {
      static counting::Ledger ledger;
      return L(typename L::allocator_type(ledger));
    }
  }
  // A list of the values of `keys`.
  static L Make(std::initializer_list<std::int32_t> keys) {
    L list = Empty();
    std::transform(keys.begin(), keys.end(), std::back_inserter(list), Value);
    return list;
  }
};

// Calls check with a null L* for each kind of list L, in turn.
template <typename Check>
void ForEachKindOfList(Check check) {
  const auto one = [&check](auto* kind, const char* name) {
    SCOPED_TRACE(name);
    check(kind);
  };
  one(static_cast<List*>(nullptr), "List");
  one(static_cast<BasicList<std::string>*>(nullptr), "BasicList<std::string>");
  one(static_cast<BasicList<std::int32_t, counting::Allocator<std::int32_t>>*>(
          nullptr),
      "BasicList over a stateful allocator");
}

// A list may be empty with a ring (new, or emptied) or without one (moved
// from).
TEST(ListHardeningDeathTest, FrontAndBackOfAnEmptyListStopTheProgram) {
  if (!kChecks) {
    GTEST_SKIP() << "checks are off";
  }
  ForEachKindOfList([](auto* kind) {
    using L = std::remove_pointer_t<decltype(kind)>;
    using Of = Lists<L>;
    L fresh = Of::Empty();
    L emptied = Of::Make({5});
    emptied.pop_back();
    L moved = Of::Make({6});
    const L taken(std::move(moved));
    // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from list is empty.
    for (L* list : {&fresh, &emptied, &moved}) {
      const L& view = *list;
      EXPECT_STOPS((void)list->front(), "front\\(\\) of an empty List");
      EXPECT_STOPS((void)view.front(), "front\\(\\) of an empty List");
      EXPECT_STOPS((void)list->back(), "back\\(\\) of an empty List");
      EXPECT_STOPS((void)view.back(), "back\\(\\) of an empty List");
    }
    EXPECT_EQ(ListProbe::ring_error(taken, {Of::Value(6)}), "");
  });
}

TEST(ListHardeningDeathTest, PositionsAndSplicesAreCheckedWhereChecksAreOn) {
  if (!kChecks) {
    GTEST_SKIP() << "checks are off";
  }
  ForEachKindOfList([](auto* kind) {
    using L = std::remove_pointer_t<decltype(kind)>;
    using Of = Lists<L>;
    using Iterator = typename L::const_iterator;
    L list = Of::Make({1, 2});
    L other = Of::Make({3});
    const auto value = Of::Value(3);
    EXPECT_STOPS(list.erase(list.end()), "erase\\(end\\(\\)\\) of a List");
    EXPECT_STOPS(list.erase(Iterator()), "erase\\(end\\(\\)\\) of a List");
    EXPECT_STOPS(list.splice(list.begin(), list),
                 "splice\\(\\) of a List into itself");
    EXPECT_STOPS(list.insert(Iterator(), value),
                 "an iterator that belongs to no List");
    EXPECT_STOPS(list.emplace(Iterator(), value),
                 "an iterator that belongs to no List");
    EXPECT_STOPS(list.splice(Iterator(), other),
                 "an iterator that belongs to no List");
    EXPECT_EQ(ListProbe::ring_error(list, {Of::Value(1), Of::Value(2)}), "");
    EXPECT_EQ(ListProbe::ring_error(other, {value}), "");
  });
}

// Lists whose allocators are unequal cannot give each other cells: splice()
// and merge() between them, and swap() where the allocators do not
// propagate on it, are checked; where they are equal, or propagate, all
// goes through.
TEST(ListHardeningAllocatorDeathTest,
     UnequalAllocatorsAreCheckedWhereChecksAreOn) {
  if (!kChecks) {
    GTEST_SKIP() << "checks are off";
  }
  using A = counting::Allocator<std::int32_t>;
  using L = BasicList<std::int32_t, A>;
  counting::Ledger mine;
  counting::Ledger theirs;
  {
    L list({1, 3}, A(mine));
    L other({2, 4}, A(theirs));
    const struct {
      const char* name;
      void (*apply)(L& list, L& other);
    } kSplices[] = {
        {"splice a list", [](L& l, L& o) { l.splice(l.end(), o); }},
        {"splice a list rvalue",
         [](L& l, L& o) { l.splice(l.end(), std::move(o)); }},
        {"splice an element",
         [](L& l, L& o) { l.splice(l.end(), o, o.begin()); }},
        {"splice a range",
         [](L& l, L& o) { l.splice(l.end(), o, o.begin(), o.end()); }},
        {"merge", [](L& l, L& o) { l.merge(o); }},
        {"merge by an order", [](L& l, L& o) { l.merge(o, std::less<>()); }},
    };
    for (const auto& row : kSplices) {
      SCOPED_TRACE(row.name);
      EXPECT_STOPS(
          row.apply(list, other),
          "splice\\(\\) or merge\\(\\) of Lists of unequal allocators");
    }
    EXPECT_STOPS(list.swap(other), "swap\\(\\) of Lists of unequal allocators");
    EXPECT_STOPS(swap(list, other),
                 "swap\\(\\) of Lists of unequal allocators");
    EXPECT_EQ(ListProbe::ring_error(list, {1, 3}), "");
    EXPECT_EQ(ListProbe::ring_error(other, {2, 4}), "");

    L same({2, 4}, A(mine));
    list.merge(same);
    list.splice(list.begin(), same);
    list.swap(same);
    EXPECT_EQ(ListProbe::ring_error(same, {1, 2, 3, 4}), "");

    using Swapping = counting::Allocator<std::int32_t, false, false, true>;
    BasicList<std::int32_t, Swapping> swapping({5}, Swapping(mine));
    BasicList<std::int32_t, Swapping> swapped({6}, Swapping(theirs));
    swapping.swap(swapped);
    EXPECT_EQ(swapping.get_allocator().ledger(), &theirs);
    EXPECT_EQ(ListProbe::ring_error(swapping, {6}), "");
  }
  EXPECT_TRUE(mine.balanced());
  EXPECT_TRUE(theirs.balanced());
}

// Where checks are off, front() and back() of an empty list with a ring
// read the sentinel's unused value field, 0, and nothing stops.
TEST(ListHardeningTest, NothingIsCheckedWhereChecksAreOff) {
  if (kChecks) {
    GTEST_SKIP() << "checks are on";
  }
  List list{5};
  list.pop_back();
  const List& view = list;
  EXPECT_EQ(list.front(), 0);
  EXPECT_EQ(view.back(), 0);
  EXPECT_EQ(ListProbe::ring_error(list, {}), "");
}

}  // namespace
