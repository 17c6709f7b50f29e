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

#include <csignal>  // SIGABRT
#include <type_traits>
#include <utility>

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

// A list may be empty with a ring (new, or emptied) or without one (moved
// from).
TEST(ListHardeningDeathTest, FrontAndBackOfAnEmptyListStopTheProgram) {
  if (!kChecks) {
    GTEST_SKIP() << "checks are off";
  }
  List fresh;
  List emptied{5};
  emptied.pop_back();
  List moved{6};
  const List taken(std::move(moved));
  // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from list is empty.
  for (List* list : {&fresh, &emptied, &moved}) {
    const List& view = *list;
    EXPECT_STOPS((void)list->front(), "front\\(\\) of an empty List");
    EXPECT_STOPS((void)view.front(), "front\\(\\) of an empty List");
    EXPECT_STOPS((void)list->back(), "back\\(\\) of an empty List");
    EXPECT_STOPS((void)view.back(), "back\\(\\) of an empty List");
  }
  EXPECT_EQ(ListProbe::ring_error(taken, {6}), "");
}

TEST(ListHardeningDeathTest, PositionsAndSplicesAreCheckedWhereChecksAreOn) {
  if (!kChecks) {
    GTEST_SKIP() << "checks are off";
  }
  List list{1, 2};
  List other{3};
  EXPECT_STOPS(list.erase(list.end()), "erase\\(end\\(\\)\\) of a List");
  EXPECT_STOPS(list.erase(List::const_iterator()),
               "erase\\(end\\(\\)\\) of a List");
  EXPECT_STOPS(list.splice(list.begin(), list),
               "splice\\(\\) of a List into itself");
  EXPECT_STOPS(list.insert(List::const_iterator(), 3),
               "an iterator that belongs to no List");
  EXPECT_STOPS(list.emplace(List::const_iterator(), 3),
               "an iterator that belongs to no List");
  EXPECT_STOPS(list.splice(List::const_iterator(), other),
               "an iterator that belongs to no List");
  EXPECT_EQ(ListProbe::ring_error(list, {1, 2}), "");
  EXPECT_EQ(ListProbe::ring_error(other, {3}), "");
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
