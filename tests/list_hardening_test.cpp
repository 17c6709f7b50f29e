// SPDX-License-Identifier: MIT
// The preconditions that can be checked in constant time. This file is
// built several ways (tests/CMakeLists.txt): with checks on, by the
// assertions of a debug build, by _GLIBCXX_ASSERTIONS or by
// CIRCULAR_LIST_HARDENED=1 in an optimised -DNDEBUG build, and with checks
// off, in a plain optimised build or by CIRCULAR_LIST_HARDENED=0. The build
// says which it expects as EXPECT_CHECKS.

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "list_probe.hpp"
#include <circular_list/list.hpp>

#if !defined(EXPECT_CHECKS)
#error "build this test with EXPECT_CHECKS=0 or EXPECT_CHECKS=1"
#endif
static_assert(CIRCULAR_LIST_HARDENED == EXPECT_CHECKS,
              "the build checks preconditions where it says it does");

namespace {

using circular_list::List;
using circular_list::ListProbe;

constexpr bool kChecks = EXPECT_CHECKS != 0;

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

// One line on standard error names the precondition, then the program
// stops. A list may be empty with a ring (new, or emptied) or without one
// (moved from).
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
    EXPECT_DEATH((void)list->front(),
                 "^circular_list: precondition failed: front\\(\\) of an "
                 "empty List\n$");
    EXPECT_DEATH((void)view.front(), "front\\(\\) of an empty List");
    EXPECT_DEATH((void)list->back(), "back\\(\\) of an empty List");
    EXPECT_DEATH((void)view.back(), "back\\(\\) of an empty List");
  }
  EXPECT_EQ(ListProbe::ring_error(taken, {6}), "");
}

TEST(ListHardeningDeathTest, PositionsAndSplicesAreCheckedWhereChecksAreOn) {
  if (!kChecks) {
    GTEST_SKIP() << "checks are off";
  }
  List list{1, 2};
  EXPECT_DEATH(list.erase(list.end()),
               "^circular_list: precondition failed: erase\\(end\\(\\)\\) of "
               "a List\n$");
  EXPECT_DEATH(list.erase(List::const_iterator()), "erase\\(end\\(\\)\\)");
  EXPECT_DEATH(list.splice(list.begin(), list),
               "^circular_list: precondition failed: splice\\(\\) of a List "
               "into itself\n$");
  EXPECT_DEATH(list.insert(List::const_iterator(), 3),
               "^circular_list: precondition failed: an iterator that belongs "
               "to no List\n$");
  EXPECT_DEATH(list.emplace(List::const_iterator(), 3), "belongs to no List");
  List other{3};
  EXPECT_DEATH(list.splice(List::const_iterator(), other), "belongs to no");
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
