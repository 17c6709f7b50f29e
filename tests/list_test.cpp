#include "container/list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <ios>
#include <iostream>
#include <iterator>
#include <limits>
#include <list>
#include <locale>
#include <random>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "list_probe.hpp"

namespace {

using circular_list::List;
using circular_list::ListProbe;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

enum class Op { kPush, kPop, kSetBack };

struct Step {
  Op op;
  std::int32_t value;  // pushed or assigned; unused by kPop
  std::vector<std::int32_t> holds;
  const char* printed;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

const Case kCases[] = {
    // Sizes zero to two, up and down again.
    {"one element", {{Op::kPush, 7, {7}, "7 \n"}, {Op::kPop, 0, {}, "\n"}}},
    {"two elements",
     {{Op::kPush, 10, {10}, "10 \n"},
      {Op::kPush, 20, {10, 20}, "10 20 \n"},
      {Op::kPop, 0, {10}, "10 \n"},
      {Op::kPop, 0, {}, "\n"}}},
    // Writing through back() changes the last element in place.
    {"overwrite through back",
     {{Op::kPush, 10, {10}, "10 \n"},
      {Op::kPush, 20, {10, 20}, "10 20 \n"},
      {Op::kSetBack, 25, {10, 25}, "10 25 \n"},
      {Op::kPop, 0, {10}, "10 \n"},
      {Op::kSetBack, -3, {-3}, "-3 \n"}}},
    // An emptied list works as a new one.
    {"emptied then refilled",
     {{Op::kPush, 10, {10}, "10 \n"},
      {Op::kPush, 20, {10, 20}, "10 20 \n"},
      {Op::kPop, 0, {10}, "10 \n"},
      {Op::kPop, 0, {}, "\n"},
      {Op::kPush, 37, {37}, "37 \n"},
      {Op::kPush, 38, {37, 38}, "37 38 \n"}}},
    // pop_back on an empty list leaves it empty and usable.
    {"pop on empty",
     {{Op::kPop, 0, {}, "\n"},
      {Op::kPop, 0, {}, "\n"},
      {Op::kPush, 5, {5}, "5 \n"},
      {Op::kPop, 0, {}, "\n"},
      {Op::kPop, 0, {}, "\n"},
      {Op::kPush, 6, {6}, "6 \n"}}},
    // Signs and the ends of the value range print in plain decimal.
    {"negative and extreme values",
     {{Op::kPush, -1, {-1}, "-1 \n"},
      {Op::kPush, kMin, {-1, kMin}, "-1 -2147483648 \n"},
      {Op::kPush, kMax, {-1, kMin, kMax}, "-1 -2147483648 2147483647 \n"},
      {Op::kPush, 0, {-1, kMin, kMax, 0}, "-1 -2147483648 2147483647 0 \n"},
      {Op::kSetBack,
       kMin,
       {-1, kMin, kMax, kMin},
       "-1 -2147483648 2147483647 -2147483648 \n"},
      {Op::kPop, 0, {-1, kMin, kMax}, "-1 -2147483648 2147483647 \n"}}},
};

// Checks everything a caller can see of `list`, and its ring.
void ExpectHolds(const List& list, const std::vector<std::int32_t>& holds,
                 const std::string& expected_print) {
  EXPECT_TRUE(ListProbe::ring_holds(list, holds));
  EXPECT_EQ(printed(list), expected_print);
  EXPECT_EQ(list.empty(), holds.empty());
  EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.end()), holds);
  EXPECT_EQ(std::vector<std::int32_t>(std::make_reverse_iterator(list.end()),
                                      std::make_reverse_iterator(list.begin())),
            std::vector<std::int32_t>(holds.rbegin(), holds.rend()));
  if (!holds.empty() && !list.empty()) {
    EXPECT_EQ(list.back(), holds.back());
  }
}

// A List with `values` appended in order.
List Holding(const std::vector<std::int32_t>& values) {
  List list;
  std::copy(values.begin(), values.end(), std::back_inserter(list));
  return list;
}

// The list is one pointer to its sentinel: no count, no inline cells.
static_assert(sizeof(List) == sizeof(void*));

// Read-only, bidirectional, and usable by the ranges library.
static_assert(std::bidirectional_iterator<List::const_iterator>);
static_assert(std::ranges::bidirectional_range<const List>);
static_assert(std::is_same_v<std::iter_reference_t<List::const_iterator>,
                             const std::int32_t&>);

// Movable and swappable without copying; only the move constructor, which
// allocates a sentinel for the source, may throw.
static_assert(!std::is_copy_constructible_v<List>);
static_assert(!std::is_copy_assignable_v<List>);
static_assert(std::is_move_constructible_v<List>);
static_assert(!std::is_nothrow_move_constructible_v<List>);
static_assert(std::is_nothrow_move_assignable_v<List>);
static_assert(std::is_nothrow_swappable_v<List>);
static_assert(noexcept(std::declval<List&>().pop_back()));
static_assert(noexcept(std::declval<const List&>().back()));

// With assertions on, back() of an empty list stops the program; with them
// off it reads the live sentinel's unused value field, never freed memory.
TEST(ListDeathTest, BackOfEmptyListIsCaughtWhereAssertionsAreOn) {
  List fresh;
  List emptied;
  emptied.push_back(5);
  emptied.pop_back();
  for (List* list : {&fresh, &emptied}) {
    const List& view = *list;
    EXPECT_DEBUG_DEATH(EXPECT_EQ(list->back(), 0),
                       "back\\(\\) of an empty List");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(view.back(), 0),
                       "back\\(\\) of an empty List");
    EXPECT_TRUE(ListProbe::ring_holds(view, {}));
  }
}

TEST(ListTest, NewListIsEmptyRingAndPrintsLineEndAlone) {
  const List list;
  ExpectHolds(list, {}, "\n");
}

TEST(ListTest, ScriptsKeepRingPrintAndBackInStep) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    List list;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& step = c.steps[i];
      const std::vector<const void*> cells_before = ListProbe::cells(list);
      switch (step.op) {
        case Op::kPush:
          list.push_back(step.value);
          break;
        case Op::kPop:
          list.pop_back();
          break;
        case Op::kSetBack:
          list.back() = step.value;
          EXPECT_EQ(ListProbe::cells(list), cells_before) << "not in place";
          break;
      }
      ExpectHolds(list, step.holds, step.printed);
    }
  }
}

TEST(ListTest, BothFormsOfBackGiveTheLastElement) {
  List list;
  list.push_back(10);
  list.push_back(20);
  const List& view = list;
  EXPECT_EQ(list.back(), 20);
  EXPECT_EQ(view.back(), 20);
  list.back() = 25;
  EXPECT_EQ(list.back(), 25);
  EXPECT_EQ(view.back(), 25);
  EXPECT_EQ(printed(view), "10 25 \n");
}

TEST(ListTest, PushBackOfOwnLastElementCopiesIt) {
  List list;
  list.push_back(4);
  list.push_back(list.back());
  list.back() = 5;
  ExpectHolds(list, {4, 5}, "4 5 \n");
}

std::string Expected(const std::list<std::int32_t>& model) {
  std::string text;
  for (const std::int32_t value : model) {
    text += std::to_string(value) + ' ';
  }
  return text + '\n';
}

TEST(ListTest, MatchesStdListOverRandomScripts) {
  for (const std::uint32_t seed : {1U, 2U, 3U, 20261222U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<std::int32_t> any_value(kMin, kMax);
    List list;
    std::list<std::int32_t> model;
    for (int step = 0; step < 4000; ++step) {
      const int roll = pick(random);
      if (roll < 45) {
        const std::int32_t value = any_value(random);
        list.push_back(value);
        model.push_back(value);
      } else if (roll < 85) {
        list.pop_back();
        if (!model.empty()) {
          model.pop_back();
        }
      } else if (!model.empty()) {
        const std::int32_t value = any_value(random);
        list.back() = value;
        model.back() = value;
      }
      ExpectHolds(list, std::vector<std::int32_t>(model.begin(), model.end()),
                  Expected(model));
      ASSERT_FALSE(HasFailure()) << "first failing step: " << step;
    }
  }
}

// Groups digits in threes with a comma, as many locales do.
struct ThousandsGrouping : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(ListTest, PrintIsPlainDecimalWhateverTheStreamSettings) {
  struct Setting {
    const char* name;
    void (*set)(std::ostream&);
  };
  const Setting kSettings[] = {
      {"hex, showbase, uppercase",
       [](std::ostream& out) {
         out << std::hex << std::showbase << std::uppercase;
       }},
      {"octal", [](std::ostream& out) { out << std::oct; }},
      {"showpos", [](std::ostream& out) { out << std::showpos; }},
      {"width and fill",
       [](std::ostream& out) {
         out << std::setw(12) << std::setfill('*') << std::internal;
       }},
      {"digit grouping",
       [](std::ostream& out) {
         out.imbue(std::locale(out.getloc(), new ThousandsGrouping));
       }},
  };
  const List list = Holding({255, -1000000, 0, 7, kMin, kMax});
  const List empty;
  std::ios defaults(nullptr);
  defaults.copyfmt(std::cout);
  for (const Setting& setting : kSettings) {
    SCOPED_TRACE(setting.name);
    setting.set(std::cout);
    std::ios settings(nullptr);
    settings.copyfmt(std::cout);
    EXPECT_EQ(printed(list), "255 -1000000 0 7 -2147483648 2147483647 \n");
    EXPECT_EQ(printed(empty), "\n");
    EXPECT_EQ(std::cout.flags(), settings.flags());
    EXPECT_EQ(std::cout.width(), settings.width());
    EXPECT_EQ(std::cout.fill(), settings.fill());
    EXPECT_EQ(std::cout.getloc(), settings.getloc());
    std::cout.copyfmt(defaults);
    std::cout.imbue(defaults.getloc());  // the stream buffer's too
  }
}

TEST(ListTest, PrintWritesListsOfAnyLengthWhole) {
  // A lead of small values, 0 or 2 to 13 characters wide with their blanks,
  // then up to 100 of the widest values: whatever the size (up to 1200
  // bytes) of the pieces print() hands to the stream, some of these lists
  // fill the last piece exactly, and others end just short of it or past it.
  for (int lead = 0; lead <= 13; ++lead) {
    if (lead == 1) {
      continue;
    }
    SCOPED_TRACE("lead " + std::to_string(lead));
    List list;
    std::string expected;
    int left = lead;
    if (left % 2 == 1) {
      list.push_back(50);
      expected += "50 ";
      left -= 3;
    }
    for (; left > 0; left -= 2) {
      list.push_back(5);
      expected += "5 ";
    }
    for (int widest = 1; widest <= 100; ++widest) {
      list.push_back(kMin);
      expected += "-2147483648 ";
      ASSERT_EQ(printed(list), expected + '\n') << widest << " widest";
    }
  }
}

TEST(ListTest, StandardAlgorithmsAndRangesReadTheElements) {
  const std::vector<std::int32_t> values = {3, -1, 4, 1, -5};
  const List list = Holding(values);
  EXPECT_TRUE(ListProbe::ring_holds(list, values));

  std::vector<std::int32_t> seen;
  for (const std::int32_t value : list) {
    // cppcheck-suppress useStlAlgorithm ; the range-for is under test
    seen.push_back(value);
  }
  EXPECT_EQ(seen, values);
  EXPECT_EQ(std::distance(list.begin(), list.end()), 5);
  const List::const_iterator four = std::find(list.begin(), list.end(), 4);
  ASSERT_NE(four, list.end());
  EXPECT_EQ(std::distance(list.begin(), four), 2);
  EXPECT_EQ(*std::prev(four), -1);
  EXPECT_EQ(*std::next(four), 1);
  EXPECT_EQ(std::find(list.begin(), list.end(), 7), list.end());
  EXPECT_EQ(std::ranges::find(list, 4), four);

  // Postfix steps hand back where they started.
  List::const_iterator it = four;
  EXPECT_EQ(it++, four);
  EXPECT_EQ(*it, 1);
  EXPECT_EQ(*it--, 1);
  EXPECT_EQ(it, four);
  EXPECT_EQ(*std::ranges::max_element(list), 4);
}

TEST(ListTest, IteratorsSurvivePushAndPopOfOtherElements) {
  EXPECT_EQ(List::const_iterator(), List::const_iterator());

  List list = Holding({1, 2});
  const List::const_iterator first = list.begin();
  const List::const_iterator second = std::next(first);
  const List::const_iterator end = list.end();
  list.push_back(3);
  list.push_back(4);
  EXPECT_EQ(list.begin(), first);
  EXPECT_EQ(*second, 2);
  EXPECT_EQ(list.end(), end);
  EXPECT_EQ(std::next(second, 3), end);

  list.pop_back();
  list.pop_back();
  EXPECT_EQ(*first, 1);
  EXPECT_EQ(std::next(second), end);
  EXPECT_EQ(std::prev(end), second);

  list.pop_back();
  EXPECT_EQ(*first, 1);
  EXPECT_EQ(std::next(first), end);
  EXPECT_EQ(std::prev(end), first);
}

// The lists a move or a swap is tried between.
const std::vector<std::int32_t> kHoldings[] = {{}, {7}, {10, 20, 30}};

// After a move: `taker` holds `values` in the very cells the source had,
// and the source is empty and works as a new list.
void ExpectMoved(const List& taker, const std::vector<std::int32_t>& values,
                 const std::vector<const void*>& cells, List& source) {
  EXPECT_TRUE(ListProbe::ring_holds(taker, values));
  EXPECT_EQ(ListProbe::cells(taker), cells);
  ExpectHolds(source, {}, "\n");
  source.push_back(9);
  ExpectHolds(source, {9}, "9 \n");
}

TEST(ListTest, MoveConstructionTakesTheCellsAndLeavesAnEmptyUsableSource) {
  for (const std::vector<std::int32_t>& values : kHoldings) {
    SCOPED_TRACE("holding " + std::to_string(values.size()));
    List source = Holding(values);
    const std::vector<const void*> cells = ListProbe::cells(source);
    const List moved(std::move(source));
    // NOLINTNEXTLINE(bugprone-use-after-move): the source stays usable.
    ExpectMoved(moved, values, cells, source);
  }
}

TEST(ListTest, MoveAssignmentReplacesTheTargetAndEmptiesTheSource) {
  for (const std::vector<std::int32_t>& old : kHoldings) {
    for (const std::vector<std::int32_t>& values : kHoldings) {
      SCOPED_TRACE("holding " + std::to_string(old.size()) + ", given " +
                   std::to_string(values.size()));
      List target = Holding(old);
      List source = Holding(values);
      const std::vector<const void*> cells = ListProbe::cells(source);
      target = std::move(source);
      // NOLINTNEXTLINE(bugprone-use-after-move): the source stays usable.
      ExpectMoved(target, values, cells, source);
    }
  }
}

TEST(ListTest, MoveAssignmentToItselfKeepsTheList) {
  List list = Holding({1, 2});
  List& same = list;
  list = std::move(same);
  ExpectHolds(list, {1, 2}, "1 2 \n");
}

TEST(ListTest, SwapExchangesRingsAndIteratorsFollowTheirElements) {
  List a = Holding({1, 2});
  List b = Holding({3});
  const List::const_iterator one = a.begin();
  const List::const_iterator a_end = a.end();
  a.swap(b);
  ExpectHolds(a, {3}, "3 \n");
  ExpectHolds(b, {1, 2}, "1 2 \n");
  EXPECT_EQ(b.begin(), one);
  EXPECT_EQ(b.end(), a_end);

  using std::swap;
  swap(a, b);
  ExpectHolds(a, {1, 2}, "1 2 \n");
  ExpectHolds(b, {3}, "3 \n");
  swap(a, a);
  ExpectHolds(a, {1, 2}, "1 2 \n");
}

TEST(ListTest, ListsKeepTheirElementsWhenAVectorOfThemGrows) {
  std::vector<List> lists;
  for (std::int32_t i = 0; i < 20; ++i) {
    // Growing the vector is what moves the lists.
    // NOLINTNEXTLINE(performance-inefficient-vector-operation)
    lists.push_back(Holding({i, -i}));
  }
  for (std::int32_t i = 0; i < 20; ++i) {
    SCOPED_TRACE("list " + std::to_string(i));
    EXPECT_TRUE(
        ListProbe::ring_holds(lists[static_cast<std::size_t>(i)], {i, -i}));
  }
}

}  // namespace
