#include "container/list.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "list_probe.hpp"

namespace {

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
  if (!holds.empty()) {
    EXPECT_EQ(list.back(), holds.back());
  }
}

// The list is one pointer to its sentinel: no count, no inline cells.
static_assert(sizeof(List) == sizeof(void*));

TEST(ListTest, NewListIsEmptyRingAndPrintsLineEndAlone) {
  const List list;
  ExpectHolds(list, {}, "\n");
}

TEST(ListTest, BackOfEmptiedListReadsTheLiveSentinel) {
  List list;
  list.push_back(5);
  list.pop_back();
  const List& view = list;
  EXPECT_EQ(view.back(), 0);
  EXPECT_EQ(list.back(), 0);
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
      const std::vector<std::int32_t> holds(model.begin(), model.end());
      ASSERT_TRUE(ListProbe::ring_holds(list, holds)) << "step " << step;
      ASSERT_EQ(printed(list), Expected(model)) << "step " << step;
      if (!model.empty()) {
        ASSERT_EQ(list.back(), model.back()) << "step " << step;
      }
    }
  }
}

}  // namespace
