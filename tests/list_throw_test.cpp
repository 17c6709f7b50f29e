// SPDX-License-Identifier: MIT
// The caller's code that throws: every operation that runs it (an
// iterator's `*`, `++`, `==`, `!=`, a value's conversion, a predicate, an
// order, the arguments of emplace) is made to throw at its first call, then
// its second, and so on until the operation completes. After each throw the
// rings are sound, they hold what README.md says the operation leaves, and
// once the lists are gone every block they or the attempt took is back (the
// allocation hooks count them). Runs with the global operator new and
// operator delete replaced (see alloc_hooks.hpp).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "alloc_hooks.hpp"
#include "list_probe.hpp"
#include "throwing.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::List;
using circular_list::ListProbe;
using Model = std::list<std::int32_t>;
using throwing::Forward;
using throwing::Fuse;
using throwing::Input;
using throwing::Leaves;
using throwing::Source;
using throwing::Thrown;
using throwing::Value;
using throwing::WithFuse;
using Values = std::vector<std::int32_t>;

// The values a range operation puts in.
const Values kPut = {1, 2, 3, 4, 5};
const Values kShortPut = {1, 2};

template <typename It>
Source<It> From(const Values& values, Fuse& fuse) {
  return Source<It>{&values, &fuse};
}

// One operation that runs the caller's code, on a list and on a second one
// (merge's other list), applied by one generic body to List and std::list.
struct Case {
  const char* name;
  throwing::Start start;
  Leaves leaves;
  std::function<void(List&, List&, Fuse&)> on_list;
  std::function<void(Model&, Model&, Fuse&)> on_model;
};

template <typename Op>
Case Make(const char* name, throwing::Start start, Leaves leaves, Op op) {
  return Case{name, std::move(start), leaves,
              [op](List& l, List& o, Fuse& f) { op(l, o, f); },
              [op](Model& l, Model& o, Fuse& f) { op(l, o, f); }};
}

// The lists an operation starts from and the values it puts in.
throwing::Start Of(Values list, Values other = {}, Values put = {}) {
  return throwing::Start{std::move(list), std::move(other), std::move(put),
                         nullptr, nullptr};
}
// A list that a predicate, `goes` or `same`, is applied to.
throwing::Start Removing(Values list, std::function<bool(std::int32_t)> goes) {
  throwing::Start start = Of(std::move(list));
  start.goes = std::move(goes);
  return start;
}
throwing::Start Uniting(Values list,
                        std::function<bool(std::int32_t, std::int32_t)> same) {
  throwing::Start start = Of(std::move(list));
  start.same = std::move(same);
  return start;
}

bool Less(std::int32_t a, std::int32_t b) { return a < b; }

const Values kNine = {9, 9, 9};
const Values kSeven = {9, 8, 7, 6, 5, 4, 3};
const Values kMixed = {5, -1, 4, 4, -2, 0, 7, 3, 3, -6, 1};

std::vector<Case> Cases() {
  const auto negative = [](std::int32_t a) { return a < 0; };
  const auto same = [](std::int32_t a, std::int32_t b) { return a == b; };
  return {
      // Constructors make nothing; the list assigned to stays as it was.
      Make("construct from a forward range", Of(kNine), Leaves::kUnchanged,
           [](auto& l, auto&, Fuse& f) {
             const auto source = From<Forward>(kPut, f);
             l = std::decay_t<decltype(l)>(source.begin(), source.end());
           }),
      Make("construct from a single-pass range", Of(kNine), Leaves::kUnchanged,
           [](auto& l, auto&, Fuse& f) {
             const auto source = From<Input>(kPut, f);
             l = std::decay_t<decltype(l)>(source.begin(), source.end());
           }),
      // Inserts are all or nothing.
      Make("emplace", Of(kNine), Leaves::kUnchanged,
           [](auto& l, auto&, Fuse& f) {
             l.emplace(std::next(l.begin()), Value(7, &f));
           }),
      Make("emplace_front", Of(kNine), Leaves::kUnchanged,
           [](auto& l, auto&, Fuse& f) { l.emplace_front(Value(7, &f)); }),
      Make("emplace_back", Of(kNine), Leaves::kUnchanged,
           [](auto& l, auto&, Fuse& f) { l.emplace_back(Value(7, &f)); }),
      Make("insert a forward range", Of(kNine), Leaves::kUnchanged,
           [](auto& l, auto&, Fuse& f) {
             const auto source = From<Forward>(kPut, f);
             l.insert(std::next(l.begin()), source.begin(), source.end());
           }),
      Make("insert a single-pass range", Of(kNine), Leaves::kUnchanged,
           [](auto& l, auto&, Fuse& f) {
             const auto source = From<Input>(kPut, f);
             l.insert(l.end(), source.begin(), source.end());
           }),
      // assign() overwrites in place: from a forward range the list keeps
      // its length, holding some new values and then its own; from a
      // single-pass one it reads every value first.
      Make("assign a longer forward range", Of(kNine, {}, kPut),
           Leaves::kNewPrefix,
           [](auto& l, auto&, Fuse& f) {
             const auto source = From<Forward>(kPut, f);
             l.assign(source.begin(), source.end());
           }),
      Make("assign a shorter forward range", Of(kSeven, {}, kPut),
           Leaves::kNewPrefix,
           [](auto& l, auto&, Fuse& f) {
             const auto source = From<Forward>(kPut, f);
             l.assign(source.begin(), source.end());
           }),
      Make("assign a forward range to an empty list", Of({}, {}, kShortPut),
           Leaves::kNewPrefix,
           [](auto& l, auto&, Fuse& f) {
             const auto source = From<Forward>(kShortPut, f);
             l.assign(source.begin(), source.end());
           }),
      Make("assign a longer single-pass range", Of(kNine), Leaves::kUnchanged,
           [](auto& l, auto&, Fuse& f) {
             const auto source = From<Input>(kPut, f);
             l.assign(source.begin(), source.end());
           }),
      Make("assign a shorter single-pass range", Of(kSeven), Leaves::kUnchanged,
           [](auto& l, auto&, Fuse& f) {
             const auto source = From<Input>(kPut, f);
             l.assign(source.begin(), source.end());
           }),
      // Removals keep what they removed so far removed.
      Make("remove_if", Removing(kMixed, negative), Leaves::kRemovedSoFar,
           [negative](auto& l, auto&, Fuse& f) {
             l.remove_if(WithFuse(negative, &f));
           }),
      Make("erase_if", Removing(kMixed, negative), Leaves::kRemovedSoFar,
           [negative](auto& l, auto&, Fuse& f) {
             erase_if(l, WithFuse(negative, &f));
           }),
      Make("erase a value whose comparison converts it",
           Removing(kMixed, [](std::int32_t e) { return e == 4; }),
           Leaves::kRemovedSoFar,
           [](auto& l, auto&, Fuse& f) { erase(l, Value(4, &f)); }),
      Make("unique with a predicate", Uniting(kMixed, same),
           Leaves::kUniqueSoFar,
           [same](auto& l, auto&, Fuse& f) { l.unique(WithFuse(same, &f)); }),
      // merge() moves the front of other's elements in.
      Make("merge with an order", Of({1, 3, 5, 7, 9}, {2, 3, 4, 8, 10, 11}),
           Leaves::kMergedFront,
           [](auto& l, auto& o, Fuse& f) { l.merge(o, WithFuse(Less, &f)); }),
      Make("merge an rvalue with an order", Of({4, 5}, {1, 2, 3, 4, 6}),
           Leaves::kMergedFront,
           [](auto& l, auto& o, Fuse& f) {
             l.merge(std::move(o), WithFuse(Less, &f));
           }),
      // sort(comp) keeps every element, in some order.
      Make("sort with an order", Of(kMixed), Leaves::kPermutation,
           [](auto& l, auto&, Fuse& f) { l.sort(WithFuse(Less, &f)); }),
  };
}

// The blocks a list owns: its cells and its sentinel, if it has one.
std::size_t BlocksOf(const List& list) {
  return ListProbe::cells(list).size() +
         (ListProbe::sentinel_cell(list) != nullptr ? 1 : 0);
}

template <typename L>
Values ValuesOf(const L& list) {
  return Values(list.begin(), list.end());
}

TEST(ListThrowTest,
     CallerCodeThatThrowsLeavesWhatTheReadmeSaysAndLeaksNothing) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Values& start = c.start.list;
    const Values& start_other = c.start.other;
    // What both give when nothing throws.
    Model done(start.begin(), start.end());
    Model done_other(start_other.begin(), start_other.end());
    Fuse never;
    c.on_model(done, done_other, never);
    for (std::size_t at = 0;; ++at) {
      SCOPED_TRACE("throws at call " + std::to_string(at));
      ASSERT_LE(at, never.calls() * 2 + 4) << "it never completes";
      std::optional<List> list(List(start.begin(), start.end()));
      std::optional<List> other(List(start_other.begin(), start_other.end()));
      const std::vector<const void*> cells = ListProbe::cells(*list);
      const std::size_t owned = BlocksOf(*list) + BlocksOf(*other);
      alloc_hooks::reset();
      Fuse fuse(at);
      bool threw = false;
      try {
        c.on_list(*list, *other, fuse);
      } catch (const Thrown&) {
        threw = true;
      }
      // Every block the attempt took is in one of the lists, or back.
      const alloc_hooks::Stats seen = alloc_hooks::stats();
      EXPECT_EQ(BlocksOf(*list) + BlocksOf(*other) + seen.deallocations,
                owned + seen.allocations)
          << "lost blocks";
      EXPECT_EQ(threw, fuse.calls() > at);
      const Values after = ValuesOf(*list);
      const Values other_after = ValuesOf(*other);
      EXPECT_EQ(ListProbe::ring_error(*list, after), "");
      EXPECT_EQ(ListProbe::ring_error(*other, other_after), "");

      // The predicate of a removal is applied a number of times the
      // standard fixes, so std::list throws too; what it then holds, the
      // standard leaves open. Elsewhere std::list is not run with a fuse:
      // what the README promises is the List's own.
      if (c.leaves == Leaves::kRemovedSoFar ||
          c.leaves == Leaves::kUniqueSoFar) {
        Model model(start.begin(), start.end());
        Model model_other(start_other.begin(), start_other.end());
        Fuse model_fuse(at);
        bool model_threw = false;
        try {
          c.on_model(model, model_other, model_fuse);
        } catch (const Thrown&) {
          model_threw = true;
        }
        EXPECT_EQ(threw, model_threw);
      }
      if (threw) {
        EXPECT_TRUE(
            throwing::Allowed(c.leaves, c.start, at, after, other_after, Less))
            << testing::PrintToString(after) << " and "
            << testing::PrintToString(other_after);
        if (c.leaves == Leaves::kUnchanged) {
          EXPECT_EQ(ListProbe::cells(*list), cells);
        }
      }
      if (!threw) {
        EXPECT_EQ(after, ValuesOf(done));
        EXPECT_EQ(other_after, ValuesOf(done_other));
        break;
      }
    }
  }
}

// The cells made for the values past the list's length are made first;
// should a value in front of them throw, they are released again.
TEST(ListThrowTest, AssignThatThrowsReleasesTheCellsMadeForTheTail) {
  Fuse never;
  Fuse first_call(0);
  const std::vector<Value> values = {Value(1, &never), Value(2, &first_call),
                                     Value(3, &never), Value(4, &never),
                                     Value(5, &never)};
  List list{9, 9, 9};
  alloc_hooks::reset();
  bool threw = false;
  try {
    list.assign(values.begin(), values.end());
  } catch (const Thrown&) {
    threw = true;
  }
  const alloc_hooks::Stats seen = alloc_hooks::stats();
  EXPECT_TRUE(threw);
  EXPECT_EQ(seen.allocations, 2U);  // the cells of 4 and 5
  EXPECT_EQ(seen.deallocations, 2U) << "lost blocks";
  EXPECT_EQ(ListProbe::ring_error(list, {1, 9, 9}), "");
}

}  // namespace
