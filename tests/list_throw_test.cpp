// SPDX-License-Identifier: MIT
// The caller's code that throws: every operation that runs it (an
// iterator's `*`, `++`, `==`, `!=`, a value's conversion, a predicate, an
// order, the arguments of emplace, and the elements' own copies and
// comparisons) is made to throw at its first call, then its second, and so
// on until the operation completes. After each throw the rings are sound,
// they hold what docs/reference.md says the operation leaves, and once the
// lists are gone every block they or the attempt took is back (the allocation
// hooks count them), as is every element they made. Runs with the global
// operator new and operator delete replaced (see alloc_hooks.hpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "alloc_hooks.hpp"
#include "list_probe.hpp"
#include "throwing.hpp"
#include "throwing_operations.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::List;
using circular_list::ListProbe;
using Model = std::list<std::int32_t>;
using throwing::ElementList;
using throwing::Fuse;
using throwing::Leaves;
using throwing::Thrown;
using throwing::Value;
using Values = std::vector<std::int32_t>;

// Whether remove(x), unique(), sort() and each comparison of two lists of
// L are noexcept, in that order.
template <typename L>
constexpr std::array<bool, 10> kNoexcept = {
    noexcept(std::declval<L&>().remove(
        std::declval<const typename L::value_type&>())),
    noexcept(std::declval<L&>().unique()),
    noexcept(std::declval<L&>().sort()),
    noexcept(std::declval<const L&>() == std::declval<const L&>()),
    noexcept(std::declval<const L&>() != std::declval<const L&>()),
    noexcept(std::declval<const L&>() < std::declval<const L&>()),
    noexcept(std::declval<const L&>() <= std::declval<const L&>()),
    noexcept(std::declval<const L&>() > std::declval<const L&>()),
    noexcept(std::declval<const L&>() >= std::declval<const L&>()),
#if defined(CIRCULAR_LIST_THREE_WAY)
    noexcept(std::declval<const L&>() <=> std::declval<const L&>()),
#else
    noexcept(std::declval<const L&>() < std::declval<const L&>()),
#endif
};
constexpr std::array<bool, 10> kAll = {true, true, true, true, true,
                                       true, true, true, true, true};
constexpr std::array<bool, 10> kNone = {};
// They cannot throw where the elements' == and < cannot, and say so; they
// can where those can (Element's), and do not. sort() of integers never
// compares through a caller's code: it cannot throw either way.
static_assert(kNoexcept<List> == kAll);
static_assert(kNoexcept<circular_list::BasicList<double>> == kAll);
static_assert(kNoexcept<ElementList> == kNone);

// The lists each operation starts from, with the values it puts in: a
// list shorter than them, one longer, and an empty one.
const Values kPut = {1, 2, 3, 4, 5};
struct Starting {
  Values list;
  Values other;  // merge()'s other list
};
const Starting kStarts[] = {
    {{9, 9, 9}, {2, 3, 4, 8, 10, 11}},
    {{5, -1, 4, 4, -2, 0, 7, 3, 3, -6, 1}, {1, 2, 3, 4, 6}},
    {{}, {4, 5}},
};
// Where the position lies and the value the operation is given (the one
// a removal compares with).
const throwing::Args kArgs = {&kPut, 1, 4};

// The blocks a list owns: its cells and its sentinel, if it has one.
template <typename T>
std::size_t BlocksOf(const circular_list::BasicList<T>& list) {
  return ListProbe::cells(list).size() +
         (ListProbe::sentinel_cell(list) != nullptr ? 1 : 0);
}

// Empty when the ring of `list` holds exactly `values`.
template <typename T>
std::string RingError(const circular_list::BasicList<T>& list,
                      const Values& values) {
  return ListProbe::ring_error(list,
                               std::vector<T>(values.begin(), values.end()));
}

// Runs op from every start, its caller's code throwing at each call in
// turn, on lists of L, with std::list of the same elements (M) to say
// what it gives when nothing throws.
template <typename L, typename M>
void ExpectEachThrowLeavesWhatItMay(const throwing::Operation& op) {
  for (const Starting& from : kStarts) {
    SCOPED_TRACE(testing::PrintToString(from.list));
    const Values& start = from.list;
    const Values& start_other = from.other;
    // What both give when nothing throws.
    M done(start.begin(), start.end());
    M done_other(start_other.begin(), start_other.end());
    Fuse never;
    throwing::Apply(op, done, done_other, never, kArgs);
    const throwing::Start allowed =
        throwing::StartOf(op, start, start_other, kArgs);
    const std::size_t most = never.calls() * 2 + 4;
    const std::size_t failed =
        throwing::FailEachCallInTurn(most, [&](std::size_t at) {
          SCOPED_TRACE("throws at call " + std::to_string(at));
          const std::ptrdiff_t elements = throwing::Element::live;
          std::optional<L> list(L(start.begin(), start.end()));
          std::optional<L> other(L(start_other.begin(), start_other.end()));
          const std::vector<const void*> cells = ListProbe::cells(*list);
          const std::size_t owned = BlocksOf(*list) + BlocksOf(*other);
          alloc_hooks::reset();
          Fuse fuse(at);
          bool threw = false;
          try {
            throwing::Apply(op, *list, *other, fuse, kArgs);
          } catch (const Thrown&) {
            threw = true;
          }
          // Every block the attempt took is in one of the lists, or back.
          const alloc_hooks::Stats seen = alloc_hooks::stats();
          EXPECT_EQ(BlocksOf(*list) + BlocksOf(*other) + seen.deallocations,
                    owned + seen.allocations)
              << "lost blocks";
          EXPECT_EQ(threw, fuse.calls() > at);
          const Values after = throwing::KeysOf(*list);
          const Values other_after = throwing::KeysOf(*other);
          EXPECT_EQ(RingError(*list, after), "");
          EXPECT_EQ(RingError(*other, other_after), "");

          // The predicate of a removal is applied a number of times the
          // standard fixes, so std::list throws too; what it then holds,
          // the standard leaves open. Elsewhere std::list is not run with
          // a fuse: what docs/reference.md promises is the List's own.
          if (op.leaves == Leaves::kRemovedSoFar ||
              op.leaves == Leaves::kUniqueSoFar) {
            M model(start.begin(), start.end());
            M model_other(start_other.begin(), start_other.end());
            Fuse model_fuse(at);
            bool model_threw = false;
            try {
              throwing::Apply(op, model, model_other, model_fuse, kArgs);
            } catch (const Thrown&) {
              model_threw = true;
            }
            EXPECT_EQ(threw, model_threw);
          }
          if (threw) {
            EXPECT_TRUE(throwing::Allowed(op.leaves, allowed, at, after,
                                          other_after, op.order))
                << testing::PrintToString(after) << " and "
                << testing::PrintToString(other_after);
            if (op.leaves == Leaves::kUnchanged) {
              EXPECT_EQ(ListProbe::cells(*list), cells);
            }
          } else {
            EXPECT_EQ(after, throwing::KeysOf(done));
            EXPECT_EQ(other_after, throwing::KeysOf(done_other));
          }
          // Every value made is destroyed once, and none is made for a
          // sentinel.
          list.reset();
          other.reset();
          EXPECT_EQ(throwing::Element::live, elements) << "values lost";
          return threw;
        });
    EXPECT_LE(failed, most) << "it never completes";
  }
}

TEST(ListThrowTest,
     CallerCodeThatThrowsLeavesWhatTheReadmeSaysAndLeaksNothing) {
  for (const throwing::Operation& op : throwing::Operations()) {
    SCOPED_TRACE(op.name);
    ExpectEachThrowLeavesWhatItMay<List, Model>(op);
  }
}

// The same where the caller's code is the elements' own copies and
// comparisons: a copy, a single element or a range inserted is all or
// nothing; an assignment keeps the length, new values first; a removal
// keeps what it removed so far removed; sort() and merge() lose nothing.
TEST(ListThrowTest, ElementsWhoseCopiesAndComparisonsThrowLeaveWhatTheyMay) {
  std::size_t ran = 0;
  for (const throwing::Operation& op : throwing::Operations()) {
    if (throwing::RunsOn<ElementList>(op)) {
      SCOPED_TRACE(op.name);
      ExpectEachThrowLeavesWhatItMay<ElementList, throwing::ElementModel>(op);
      ++ran;
    }
  }
  EXPECT_GT(ran, 0U);
}

// Where only the elements' copy construction throws, copy assignment and
// every assign() are all or nothing: the cells a shorter list lacks are
// made before any value is assigned, and a longer list makes none.
TEST(ListThrowTest, AssignmentsWhoseCopyConstructionsThrowChangeNothing) {
  using throwing::Element;
  using throwing::Lit;
  const Values put = {1, 2, 3, 4, 5, 6};
  const struct {
    const char* name;
    void (*assign)(ElementList&, const Values&, Fuse&);
    Values holds;  // once it completes
  } kAssignments[] = {
    {"copy assignment",
     [](ElementList& l, const Values& v, Fuse& f) {
       const ElementList source(v.begin(), v.end());
       const Lit lit(Element::constructions, f);
       l = source;
     },
     put},
    {"assign a range",
     [](ElementList& l, const Values& v, Fuse& f) {
       const std::vector<Element> source(v.begin(), v.end());
       const Lit lit(Element::constructions, f);
       l.assign(source.begin(), source.end());
     },
     put},
    {"assign copies of a value",
     [](ElementList& l, const Values& v, Fuse& f) {
       const Element value(v.front());
       const Lit lit(Element::constructions, f);
       l.assign(v.size(), value);
     },
     Values(put.size(), put.front())},
    {"assign an initializer list",
     [](ElementList& l, const Values& v, Fuse& f) {
       const Lit lit(Element::constructions, f);
       l.assign({Element(v[0]), Element(v[1]), Element(v[2]), Element(v[3]),
                 Element(v[4]), Element(v[5])});
     },
     put},
#if defined(__cpp_lib_ranges)
    {"assign_range",
     [](ElementList& l, const Values& v, Fuse& f) {
       const std::vector<Element> source(v.begin(), v.end());
       const Lit lit(Element::constructions, f);
       l.assign_range(source);
     },
     put},
#endif
  };
  const Values kShorterAndLonger[] = {{}, {9, 9, 9}, Values(8, 9)};
  for (const auto& assignment : kAssignments) {
    SCOPED_TRACE(assignment.name);
    for (const Values& start : kShorterAndLonger) {
      SCOPED_TRACE(testing::PrintToString(start));
      const std::size_t failed =
          throwing::FailEachCallInTurn(put.size(), [&](std::size_t at) {
            SCOPED_TRACE("throws at copy " + std::to_string(at));
            const std::ptrdiff_t elements = Element::live;
            std::optional<ElementList> list(
                ElementList(start.begin(), start.end()));
            const std::vector<const void*> cells = ListProbe::cells(*list);
            alloc_hooks::reset();
            Fuse fuse(at);
            bool threw = false;
            try {
              assignment.assign(*list, put, fuse);
            } catch (const Thrown&) {
              threw = true;
            }
            const alloc_hooks::Stats seen = alloc_hooks::stats();
            EXPECT_EQ(BlocksOf(*list) + seen.deallocations,
                      cells.size() + 1 + seen.allocations)
                << "lost blocks";
            EXPECT_EQ(RingError(*list, threw ? start : assignment.holds), "");
            if (threw) {
              EXPECT_EQ(ListProbe::cells(*list), cells);
            }
            list.reset();
            EXPECT_EQ(Element::live, elements) << "values lost";
            return threw;
          });
      // As many copies as the list lacks cells, each of which throws.
      EXPECT_EQ(failed, put.size() - std::min(put.size(), start.size()));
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

namespace {

// A comparison or test that throws, at whichever call, leaves every element
// in a sound ring.
TEST(ListThrowTest, ThrowingComparisonsLoseNoElement) {
  for (int limit = 0; limit < 60; ++limit) {
    SCOPED_TRACE("throws at call " + std::to_string(limit));
    int calls = 0;
    const auto less = [&calls, limit](std::int32_t a, std::int32_t b) {
      if (calls++ == limit) {
        throw Thrown();
      }
      return a < b;
    };
    const auto pred = [&](std::int32_t a) { return less(a, 0); };
    const auto same = [&](std::int32_t a, std::int32_t b) {
      return !less(a, b) && !less(b, a);
    };
    const Values start = {5, -1, 4, 4, -2, 0, 7, 3, 3, -6, 1};
    List list(start.begin(), start.end());
    try {
      list.sort(less);
      EXPECT_LE(calls, limit) << "sorted although the comparison threw";
    } catch (const Thrown&) {
    }
    Values held(list.begin(), list.end());
    EXPECT_EQ(ListProbe::ring_error(list, held), "");
    EXPECT_TRUE(std::is_permutation(held.begin(), held.end(), start.begin(),
                                    start.end()));

    List a{1, 3, 5, 7, 9};
    List b{2, 3, 4, 8};
    calls = 0;
    try {
      a.merge(b, less);
    } catch (const Thrown&) {
    }
    Values merged(a.begin(), a.end());
    merged.insert(merged.end(), b.begin(), b.end());
    EXPECT_EQ(ListProbe::ring_error(a, Values(a.begin(), a.end())), "");
    EXPECT_EQ(ListProbe::ring_error(b, Values(b.begin(), b.end())), "");
    EXPECT_EQ(merged.size(), 9U);

    for (const bool unique : {false, true}) {
      List c(start.begin(), start.end());
      calls = 0;
      try {
        unique ? c.unique(same) : c.remove_if(pred);
      } catch (const Thrown&) {
      }
      EXPECT_EQ(ListProbe::ring_error(c, Values(c.begin(), c.end())), "");
    }
  }
}

}  // namespace
