// SPDX-License-Identifier: MIT
// The range members, insert_range(), prepend_range(), append_range() and
// assign_range(), against what std::vector's insert() and assign() make of
// the same values, over ranges of every kind: read once or twice, with an
// end of another type, with or without a size, of another element type;
// for lists of strings and of a move-only type too. Runs with the global
// operator new replaced (see alloc_hooks.hpp), so that every allocation
// they make can be made to fail, and with elements whose copies throw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <version>  // __cpp_lib_ranges

#include "alloc_hooks.hpp"
#include "list_probe.hpp"
#include "throwing.hpp"
#include "throwing_operations.hpp"  // throwing::KeysOf
#include <circular_list/list.hpp>

// All of it where the library has std::ranges, as List's range members do.
#if defined(__cpp_lib_ranges)
#include <ranges>
#include <sstream>  // std::istringstream, for std::views::istream

// The library's own views, where the compiler can build them: libstdc++'s
// need the whole of C++20's concepts (claimed by __cpp_concepts 202002L,
// which clang 16 does not claim yet compiles them with; clang 14 cannot).
// Clang 16 is told apart by P0960's parenthesized aggregates, new in it.
#if !defined(_GLIBCXX_RELEASE) || __cpp_concepts >= 202002L || \
    defined(__cpp_aggregate_paren_init)
#define RANGES_TEST_VIEWS 1
#endif

// The ranges have external linkage: clang would warn that comparisons
// which only the range concepts ask for are never emitted.
namespace ranges_test {

using Values = std::vector<std::int32_t>;

// Values of V read once, through an iterator that cannot be copied, up to
// an end of another type: an input range with no size.
template <typename V>
class BasicReadOnce {
 public:
  class iterator {
   public:
    using difference_type = std::ptrdiff_t;
    using value_type = V;

    explicit iterator(const std::vector<V>* values) : values_(values) {}
    iterator(iterator&&) noexcept = default;
    iterator& operator=(iterator&&) noexcept = default;
    iterator(const iterator&) = delete;
    iterator& operator=(const iterator&) = delete;
    ~iterator() = default;

    const V& operator*() const { return (*values_)[at_]; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    void operator++(int) { ++at_; }
    friend bool operator==(const iterator& it, std::default_sentinel_t) {
      return it.at_ == it.values_->size();
    }

   private:
    const std::vector<V>* values_;
    std::size_t at_ = 0;
  };

  explicit BasicReadOnce(std::vector<V> values) : values_(std::move(values)) {}
  iterator begin() { return iterator(&values_); }
  static std::default_sentinel_t end() { return {}; }

 private:
  std::vector<V> values_;
};
using ReadOnce = BasicReadOnce<std::int64_t>;

// The values of a vector, each moved out as it is read.
template <typename V>
struct Moving {
  std::vector<V>* values;
  [[nodiscard]] auto begin() const {
    return std::make_move_iterator(values->begin());
  }
  [[nodiscard]] auto end() const {
    return std::make_move_iterator(values->end());
  }
};

// Values that may be read twice, up to an end of another type: a forward
// range with no size that is not common.
class Unsized {
 public:
  struct End {};
  class iterator {
   public:
    using difference_type = std::ptrdiff_t;
    using value_type = std::int32_t;

    iterator() = default;
    explicit iterator(const Values* values) : values_(values) {}
    const std::int32_t& operator*() const { return (*values_)[at_]; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++at_;
      return before;
    }
    friend bool operator==(const iterator&, const iterator&) = default;
    friend bool operator==(const iterator& it, End) {
      return it.at_ == it.values_->size();
    }

   private:
    const Values* values_ = nullptr;
    std::size_t at_ = 0;
  };

  explicit Unsized(Values values) : values_(std::move(values)) {}
  [[nodiscard]] iterator begin() const { return iterator(&values_); }
  [[nodiscard]] static End end() { return {}; }

 private:
  Values values_;
};

}  // namespace ranges_test

namespace {

using circular_list::List;
using circular_list::ListProbe;
using ranges_test::ReadOnce;
using ranges_test::Unsized;
using Values = std::vector<std::int32_t>;

static_assert(std::ranges::input_range<ReadOnce>);
static_assert(!std::ranges::forward_range<ReadOnce>);
static_assert(!std::ranges::sized_range<ReadOnce>);
static_assert(std::ranges::forward_range<Unsized>);
static_assert(!std::ranges::common_range<Unsized>);
static_assert(!std::ranges::sized_range<Unsized>);

// Not a range of values that convert to std::int32_t: the range members do
// not take it.
template <typename R>
constexpr bool kTakes = requires(List l, R r) {
  l.append_range(r);
};
static_assert(kTakes<std::vector<std::int64_t>>);
static_assert(kTakes<ReadOnce>);
static_assert(!kTakes<std::vector<std::string>>);
static_assert(!kTakes<int>);
// A list of strings takes what converts to a string, implicitly.
using Strings = circular_list::BasicList<std::string>;
template <typename R>
constexpr bool kStringsTake = requires(Strings l, R r) {
  l.append_range(r);
};
static_assert(kStringsTake<std::vector<const char*>>);
static_assert(kStringsTake<ranges_test::BasicReadOnce<std::string>>);
static_assert(!kStringsTake<std::vector<std::string_view>>);
static_assert(!kStringsTake<std::vector<int>>);

std::vector<std::int64_t> Widened(const Values& values) {
  return {values.begin(), values.end()};
}

// Calls apply(rg) with a range of `values` of each kind, made anew for each
// call: a range read once can be used only once.
template <typename Apply>
void ForEachSource(const Values& values, Apply apply) {
  {
    SCOPED_TRACE("read once, end of another type, int64_t");
    ReadOnce once(Widened(values));
    apply(once);
  }
  {
    SCOPED_TRACE("forward, end of another type, no size");
    const Unsized twice(values);
    apply(twice);
  }
  {
    SCOPED_TRACE("std::vector<std::int64_t>");
    const std::vector<std::int64_t> wide = Widened(values);
    apply(wide);
  }
  {
    SCOPED_TRACE("std::vector<std::int32_t>, an rvalue");
    apply(Values(values));
  }
}

const Values kStarts[] = {{}, {1}, {1, 2, 3}};
const Values kAdded[] = {{}, {9}, {-7, 0, 2147483647, 5}};

TEST(ListRangesTest, InsertRangeInsertsWhereVectorInsertDoes) {
  for (const Values& start : kStarts) {
    for (std::size_t at = 0; at <= start.size(); ++at) {
      for (const Values& added : kAdded) {
        SCOPED_TRACE(::testing::Message()
                     << "at " << at << " of " << start.size() << ", adding "
                     << added.size());
        Values expected = start;
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at),
                        added.begin(), added.end());
        ForEachSource(added, [&](auto&& rg) {
          List list(start.begin(), start.end());
          const List::const_iterator pos =
              std::next(list.cbegin(), static_cast<std::ptrdiff_t>(at));
          const List::iterator first =
              list.insert_range(pos, std::forward<decltype(rg)>(rg));
          EXPECT_EQ(ListProbe::ring_error(list, expected), "");
          // The first element inserted, or pos when there is none.
          EXPECT_EQ(std::distance(list.begin(), first),
                    static_cast<std::ptrdiff_t>(at));
          EXPECT_EQ(first == pos, added.empty());
        });
      }
    }
  }
}

TEST(ListRangesTest, PrependAppendAndAssignRangeDoWhatVectorDoes) {
  for (const Values& start : kStarts) {
    for (const Values& added : kAdded) {
      SCOPED_TRACE(::testing::Message() << "list of " << start.size()
                                        << ", adding " << added.size());
      Values prepended = added;
      prepended.insert(prepended.end(), start.begin(), start.end());
      Values appended = start;
      appended.insert(appended.end(), added.begin(), added.end());
      ForEachSource(added, [&](auto&& rg) {
        List list(start.begin(), start.end());
        list.prepend_range(rg);
        EXPECT_EQ(ListProbe::ring_error(list, prepended), "");
      });
      ForEachSource(added, [&](auto&& rg) {
        List list(start.begin(), start.end());
        list.append_range(rg);
        EXPECT_EQ(ListProbe::ring_error(list, appended), "");
      });
      ForEachSource(added, [&](auto&& rg) {
        List list(start.begin(), start.end());
        const std::vector<const void*> cells = ListProbe::cells(list);
        list.assign_range(rg);
        EXPECT_EQ(ListProbe::ring_error(list, added), "");
        // A range read twice overwrites the cells the list has.
        if constexpr (std::ranges::forward_range<decltype(rg)>) {
          std::vector<const void*> now = ListProbe::cells(list);
          std::vector<const void*> before = cells;
          const std::size_t kept = std::min(before.size(), now.size());
          now.resize(kept);
          before.resize(kept);
          EXPECT_EQ(now, before);
        }
      });
    }
  }
}

// A list with no ring (moved from) makes its sentinel first.
TEST(ListRangesTest, RangeMembersWorkOnAMovedFromList) {
  List list{1, 2};
  const List taken(std::move(list));
  // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from list is empty.
  list.append_range(Values{3, 4});
  EXPECT_EQ(ListProbe::ring_error(list, {3, 4}), "");
  List other(std::move(list));
  // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from list is empty.
  list.assign_range(Unsized({5}));
  EXPECT_EQ(ListProbe::ring_error(list, {5}), "");
  EXPECT_EQ(ListProbe::ring_error(taken, {1, 2}), "");
  EXPECT_EQ(ListProbe::ring_error(other, {3, 4}), "");
}

#if defined(RANGES_TEST_VIEWS)
// The standard library's own views: a pipeline, and values read from a
// stream.
TEST(ListRangesTest, RangeMembersTakeViews) {
  List list{1, 2};
  const std::vector<std::int64_t> wide = {10, 11, 12, 13};
  list.append_range(
      wide | std::views::filter([](std::int64_t x) { return x % 2 == 0; }) |
      std::views::transform([](std::int64_t x) { return -x; }));
  EXPECT_EQ(ListProbe::ring_error(list, {1, 2, -10, -12}), "");
  std::istringstream text("7 8 9");
  const List::iterator first = list.insert_range(
      std::next(list.begin()), std::views::istream<std::int32_t>(text));
  EXPECT_EQ(*first, 7);
  EXPECT_EQ(ListProbe::ring_error(list, {1, 7, 8, 9, 2, -10, -12}), "");
  list.assign_range(std::views::iota(0, 3));
  EXPECT_EQ(ListProbe::ring_error(list, {0, 1, 2}), "");
  list.prepend_range(std::views::iota(5) | std::views::take(2));
  EXPECT_EQ(ListProbe::ring_error(list, {5, 6, 0, 1, 2}), "");
}
#endif

// A list of strings from ranges of strings and of what converts to them;
// a list of a move-only type from a range that moves its values out.
TEST(ListRangesTest, RangeMembersTakeRangesOfOtherElementTypes) {
  using Words = std::vector<std::string>;
  // Longer than any library keeps inside the string itself.
  const std::string l = "a string too long to be kept in place, ";
  Strings list{l + "1", l + "2"};
  const Words middle = {l + "3", l + "4"};
  const Strings::iterator first =
      list.insert_range(std::next(list.begin()), middle);
  EXPECT_EQ(*first, l + "3");
  list.prepend_range(std::vector<const char*>{"x", "y"});
  list.append_range(ranges_test::BasicReadOnce<std::string>({l + "5"}));
  const Words all = {"x", "y", l + "1", l + "3", l + "4", l + "2", l + "5"};
  EXPECT_EQ(ListProbe::ring_error(list, all), "");
  EXPECT_EQ(middle, (Words{l + "3", l + "4"})) << "the range was changed";
  // Read twice, a range overwrites the cells the list has.
  const std::vector<const void*> cells = ListProbe::cells(list);
  list.assign_range(middle);
  EXPECT_EQ(ListProbe::ring_error(list, middle), "");
  EXPECT_EQ(ListProbe::cells(list),
            (std::vector<const void*>{cells[0], cells[1]}));
  list.assign_range(ranges_test::BasicReadOnce<std::string>({"z", l}));
  EXPECT_EQ(ListProbe::ring_error(list, {"z", l}), "");

  std::vector<std::unique_ptr<int>> owned;
  owned.push_back(std::make_unique<int>(1));
  owned.push_back(std::make_unique<int>(2));
  const std::vector<const int*> held = {owned[0].get(), owned[1].get()};
  circular_list::BasicList<std::unique_ptr<int>> pointers;
  pointers.push_back(std::make_unique<int>(0));
  pointers.append_range(ranges_test::Moving<std::unique_ptr<int>>{&owned});
  ASSERT_EQ(std::distance(pointers.begin(), pointers.end()), 3);
  EXPECT_EQ(std::next(pointers.begin())->get(), held[0]);
  EXPECT_EQ(pointers.back().get(), held[1]);
  EXPECT_EQ(owned[0], nullptr);
  EXPECT_EQ(owned[1], nullptr);
}

// Elements whose copies throw, at each copy in turn: insert_range() and
// its siblings leave the list as it was, cell for cell; assign_range()
// leaves it its length, with some of the new values first. Every block
// and every element made comes back.
TEST(ListRangesTest, ElementsThatThrowLeaveWhatInsertAndAssignLeave) {
  using throwing::Element;
  using Elements = circular_list::BasicList<Element>;
  const Values start = {1, 2, 3};
  const Values longer = {4, 5, 6, 7};
  const Values shorter = {8, 9};
  const std::vector<Element> put_longer(longer.begin(), longer.end());
  const std::vector<Element> put_shorter(shorter.begin(), shorter.end());
  const struct {
    const char* name;
    throwing::Leaves leaves;
    const Values* put;
    std::function<void(Elements&)> apply;
    Values holds;
  } kOperations[] = {
      {"insert_range",
       throwing::Leaves::kUnchanged,
       &longer,
       [&](Elements& e) { e.insert_range(std::next(e.begin()), put_longer); },
       {1, 4, 5, 6, 7, 2, 3}},
      {"prepend_range",
       throwing::Leaves::kUnchanged,
       &longer,
       [&](Elements& e) { e.prepend_range(put_longer); },
       {4, 5, 6, 7, 1, 2, 3}},
      {"append_range",
       throwing::Leaves::kUnchanged,
       &shorter,
       [&](Elements& e) { e.append_range(put_shorter); },
       {1, 2, 3, 8, 9}},
      {"assign_range, longer",
       throwing::Leaves::kNewPrefix,
       &longer,
       [&](Elements& e) { e.assign_range(put_longer); },
       {4, 5, 6, 7}},
      {"assign_range, shorter",
       throwing::Leaves::kNewPrefix,
       &shorter,
       [&](Elements& e) { e.assign_range(put_shorter); },
       {8, 9}},
  };
  for (const auto& op : kOperations) {
    SCOPED_TRACE(op.name);
    const throwing::Start before{start, {}, *op.put, nullptr, nullptr};
    const std::size_t most = 16;
    const std::size_t failed =
        throwing::FailEachCallInTurn(most, [&](std::size_t k) {
          SCOPED_TRACE("throwing at copy " + std::to_string(k));
          const std::ptrdiff_t live = Element::live;
          std::optional<Elements> list(Elements(start.begin(), start.end()));
          const std::vector<const void*> cells = ListProbe::cells(*list);
          alloc_hooks::reset();
          throwing::Fuse fuse(k);
          bool threw = false;
          {
            const throwing::Lit lit(Element::copies, fuse);
            try {
              op.apply(*list);
            } catch (const throwing::Thrown&) {
              threw = true;
            }
          }
          // Every block the attempt took is in the list, or back: the list
          // had four.
          const alloc_hooks::Stats seen = alloc_hooks::stats();
          EXPECT_EQ(ListProbe::cells(*list).size() + 1 + seen.deallocations,
                    4 + seen.allocations)
              << "lost blocks";
          const Values after = throwing::KeysOf(*list);
          EXPECT_EQ(
              ListProbe::ring_error(
                  *list, std::vector<Element>(after.begin(), after.end())),
              "");
          if (threw) {
            EXPECT_TRUE(
                throwing::Allowed(op.leaves, before, k, after, Values()))
                << testing::PrintToString(after);
            if (op.leaves == throwing::Leaves::kUnchanged) {
              EXPECT_EQ(ListProbe::cells(*list), cells);
            }
          } else {
            EXPECT_EQ(after, op.holds);
          }
          list.reset();
          EXPECT_EQ(Element::live, live) << "elements lost";
          return threw;
        });
    EXPECT_GT(failed, 0U) << "it made no copy";
    EXPECT_LE(failed, most) << "it throws without a copy";
  }
}

// Each allocation of each range member is made to fail in turn: the list
// is left exactly as it was, cell for cell, and no block is lost.
TEST(ListRangesTest, FailedAllocationsLeaveTheListAsItWas) {
  using Apply = std::function<void(List&)>;
  const Values added = {4, 5, 6, 7};
  const struct {
    const char* name;
    Apply apply;
  } kOperations[] = {
      {"insert_range",
       [&](List& l) { l.insert_range(std::next(l.begin()), Unsized(added)); }},
      {"insert_range, read once",
       [&](List& l) { l.insert_range(l.begin(), ReadOnce(Widened(added))); }},
      {"prepend_range", [&](List& l) { l.prepend_range(added); }},
      {"append_range", [&](List& l) { l.append_range(Widened(added)); }},
      {"assign_range, longer", [&](List& l) { l.assign_range(added); }},
      {"assign_range, read once",
       [&](List& l) { l.assign_range(ReadOnce(Widened(added))); }},
  };
  for (const auto& op : kOperations) {
    SCOPED_TRACE(op.name);
    const std::size_t most = 16;
    const std::size_t failed =
        throwing::FailEachCallInTurn(most, [&op](std::size_t k) {
          SCOPED_TRACE("failing allocation " + std::to_string(k + 1));
          std::optional<List> list(List{1, 2, 3});
          const std::vector<const void*> cells = ListProbe::cells(*list);
          alloc_hooks::reset();
          const bool threw =
              alloc_hooks::throws_bad_alloc(k + 1, [&] { op.apply(*list); });
          if (threw) {
            EXPECT_EQ(ListProbe::ring_error(*list, {1, 2, 3}), "");
            EXPECT_EQ(ListProbe::cells(*list), cells);
          }
          list.reset();
          const alloc_hooks::Stats& seen = alloc_hooks::stats();
          // The list's own four blocks go back too.
          EXPECT_EQ(seen.deallocations, seen.allocations + 4) << "lost blocks";
          return threw;
        });
    EXPECT_GT(failed, 0U) << "it made no allocation";
    EXPECT_LE(failed, most) << "it throws without a failure";
  }
}

}  // namespace

#else  // no std::ranges in this library: List has no range members

#include <type_traits>

namespace {

template <typename L, typename = void>
constexpr bool kHasRangeMembers = false;
template <typename L>
constexpr bool kHasRangeMembers<
    L, std::void_t<decltype(std::declval<L&>().append_range(
           std::declval<const std::vector<std::int32_t>&>()))>> = true;
static_assert(!kHasRangeMembers<circular_list::List>);

TEST(ListRangesTest, RangeMembersComeWithTheLibrarysRanges) {
  GTEST_SKIP() << "this standard library has no std::ranges";
}

}  // namespace

#endif  // defined(__cpp_lib_ranges)
