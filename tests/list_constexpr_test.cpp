// SPDX-License-Identifier: MIT
// Lists in constant expressions (C++20). The model's records
// (list_model.hpp) run scripts on two Lists in a constant expression, in
// which the compiler refuses any undefined behaviour (a read of a released
// cell or of an unset field, a cell that is never released); what each
// step gave back and left behind is kept as a trace, and the same scripts
// run on two std::lists at run time must leave the same trace. sort() goes
// down each of its ways on every shape of sort_shapes.hpp, judged by its
// one check. Each is evaluated in a static_assert and again at run time,
// under the sanitizers and valgrind.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "list_model.hpp"
#include "sort_shapes.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::BasicList;
using circular_list::List;
using list_model::Trace;
using sort_shapes::Array;
using sort_shapes::Spread;

constexpr std::size_t kSteps = 300;
// Elements in both lists, past which a script shrinks them.
constexpr std::size_t kLongest = 24;

template <typename L>
constexpr Trace<kSteps> Script(std::uint32_t seed) {
  return list_model::TraceOf<L, kSteps>(seed, kLongest);
}

// The first step at which two traces differ, by its operation and form, or
// nothing.
std::string FirstDifference(const Trace<kSteps>& list,
                            const Trace<kSteps>& model) {
  if (list.first_unsound != kSteps) {
    return "a ring unsound after step " + std::to_string(list.first_unsound);
  }
  for (std::size_t k = 0; k < kSteps; ++k) {
    if (list.ops[k] != model.ops[k] || list.forms[k] != model.forms[k] ||
        list.digests[k] != model.digests[k]) {
      const list_model::Info& info = list_model::InfoOf(list.ops[k]);
      const char* const form = info.forms.at(list.forms[k]).name;
      return "step " + std::to_string(k) + ", " + info.name +
             (form != nullptr ? std::string(" (") + form + ")" : "") +
             ": the lists and std::lists differ after it";
    }
  }
  return "";
}

constexpr Trace<kSteps> kScripts[] = {Script<List>(1), Script<List>(2),
                                      Script<List>(3)};
static_assert(kScripts[0].first_unsound == kSteps);
static_assert(kScripts[1].first_unsound == kSteps);
static_assert(kScripts[2].first_unsound == kSteps);

TEST(ListConstexprTest, ScriptsEvaluatedAtCompileTimeMatchStdList) {
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(FirstDifference(kScripts[seed - 1],
                              Script<std::list<std::int32_t>>(seed)),
              "");
  }
}

TEST(ListConstexprTest, ScriptsHoldAtRunTimeToo) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(FirstDifference(Script<List>(seed),
                              Script<std::list<std::int32_t>>(seed)),
              "");
  }
}

// sort() down each of its ways, and sort(comp) too: every shape of
// sort_shapes.hpp, with values drawn with `spread`, in a list of values of
// V. Below 512 cells the merge sort; from there, in no order the radix
// sort, in order left as it is, descending (with ties or not) taken in
// reverse, and a long run in order with the rest sorted apart and merged
// in, the rest going the same ways once more where it is long (the first
// half in order, of 1200). sort(comp) too where `by_order`. Nothing, or the
// name of the shape that came out wrong.
template <typename V>
constexpr const char* SortsEveryShape(std::size_t n, Spread spread,
                                      bool by_order = true) {
  for (const sort_shapes::ShapeInfo& shape : sort_shapes::kShapes) {
    Array<V> values(n);
    sort_shapes::draw(spread, /*seed=*/n, values);
    sort_shapes::make(shape.shape, values);
    BasicList<V> list(values.begin(), values.end());
    const char* wrong = sort_shapes::sort_error(
        list, [](auto& l) { l.sort(); }, [](V a, V b) { return a < b; });
    if (wrong == nullptr && by_order) {
      BasicList<V> again(values.begin(), values.end());
      wrong = sort_shapes::sort_error(
          again, [](auto& l) { l.sort(list_model::Downward()); },
          list_model::Downward());
    }
    if (wrong != nullptr) {
      return shape.name;
    }
  }
  return nullptr;
}

static_assert(SortsEveryShape<std::int32_t>(100, Spread::kAnyValue) == nullptr);
static_assert(SortsEveryShape<std::int32_t>(600, Spread::kTies) == nullptr);
static_assert(SortsEveryShape<std::int32_t>(1200, Spread::kAnyValue, false) ==
              nullptr);
static_assert(SortsEveryShape<std::uint8_t>(600, Spread::kAnyValue, false) ==
              nullptr);
static_assert(SortsEveryShape<std::int64_t>(600, Spread::kTies, false) ==
              nullptr);

TEST(ListConstexprTest, LongSortsHoldAtRunTimeToo) {
  for (const std::size_t n : {0U, 1U, 2U, 511U, 512U, 600U, 1031U, 1200U}) {
    for (const sort_shapes::SpreadInfo& spread : sort_shapes::kSpreads) {
      SCOPED_TRACE(std::string(spread.name) + ", n " + std::to_string(n));
      const char* const wrong = SortsEveryShape<std::int32_t>(n, spread.spread);
      EXPECT_STREQ(wrong, nullptr);
    }
    const char* const narrow = SortsEveryShape<std::uint8_t>(n, Spread::kTies);
    EXPECT_STREQ(narrow, nullptr);
    const char* const wide = SortsEveryShape<std::int64_t>(n, Spread::kTies);
    EXPECT_STREQ(wide, nullptr);
  }
}

}  // namespace
