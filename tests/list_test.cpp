// SPDX-License-Identifier: MIT
// List on its own: each behaviour checked against what a caller can see
// and against the ring itself (list_probe.hpp walks the cells by next and by
// prev). In order: what the type promises at compile time (its size, its
// iterators, what cannot throw); scripts of push_back, pop_back and back()
// with the ring, the printed text and both ends checked after every step;
// construction and copies; values and predicates that refer to the list's
// own elements; merge() and sort(), by an order and without one, the second
// at the sizes where it changes its way and on the inputs that drive each
// way and every shape of sort_shapes.hpp; comparisons and free functions;
// print() whatever the stream's settings: every integer type in decimal
// at every length, any other type as << writes it; the standard
// algorithms and ranges; end(), moves and moved-from lists. Elsewhere:
// List against std::list over random scripts (list_model_test.cpp),
// failed allocations (list_alloc_test.cpp), the caller's code that throws
// (list_throw_test.cpp), other element types (list_elements_test.cpp),
// constant evaluation (list_constexpr_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>  // std::to_chars
#include <cmath>
#if __has_include(<compare>)
#include <compare>
#endif
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <ios>
#include <iostream>
#include <iterator>
#include <limits>
#include <list>
#include <locale>
#include <numeric>
#include <random>
#include <ranges>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "list_model.hpp"
#include "list_probe.hpp"
#include "sort_shapes.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::List;
using circular_list::ListProbe;
using Values = std::vector<std::int32_t>;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The list is one pointer to its sentinel: no count, no inline cells.
static_assert(sizeof(List) == sizeof(void*));

// Both iterators are bidirectional, the writable one converts to the
// read-only one and not back, and the list is a common bidirectional range.
static_assert(std::bidirectional_iterator<List::iterator>);
static_assert(std::bidirectional_iterator<List::const_iterator>);
static_assert(std::ranges::bidirectional_range<List>);
static_assert(std::ranges::bidirectional_range<const List>);
static_assert(std::ranges::common_range<List>);
static_assert(std::ranges::common_range<const List>);
static_assert(std::is_convertible_v<List::iterator, List::const_iterator>);
static_assert(!std::is_convertible_v<List::const_iterator, List::iterator>);
static_assert(
    std::is_same_v<std::iter_reference_t<List::iterator>, std::int32_t&>);
static_assert(std::is_same_v<std::iter_reference_t<List::const_iterator>,
                             const std::int32_t&>);
static_assert(std::is_same_v<List::reverse_iterator,
                             std::reverse_iterator<List::iterator>>);

// Copies are deep; moves and swaps cannot fail; removals cannot throw.
static_assert(std::is_copy_constructible_v<List>);
static_assert(std::is_copy_assignable_v<List>);
static_assert(std::is_nothrow_move_constructible_v<List>);
static_assert(std::is_nothrow_move_assignable_v<List>);
static_assert(std::is_nothrow_swappable_v<List>);
static_assert(noexcept(std::declval<List&>().pop_back()));
static_assert(noexcept(std::declval<List&>().pop_front()));
static_assert(noexcept(std::declval<List&>().clear()));
static_assert(noexcept(std::declval<const List&>().back()));
// Only iterators make the range forms: two numbers are a count and a value.
static_assert(!std::is_constructible_v<List, double*, int>);
static_assert(std::is_constructible_v<List, int, int>);

// Settings of a stream, made by a function that sets them.
using Setting = std::function<void(std::ostream&)>;

// What print() writes for `list` to standard output and to another stream,
// each given `set` first (standard output is put back as it was after);
// checks that both are the same and flushed once, after the last byte,
// and, where print() writes decimal, that it left each stream's flags,
// width, fill and locale as they were.
template <typename T>
std::string Printed(const circular_list::BasicList<T>& list,
                    const Setting& set = nullptr) {
  std::ios saved(nullptr);
  saved.copyfmt(std::cout);
  const std::locale saved_locale = std::cout.getloc();
  const auto print_to = [&list, &set](std::ostream& out, bool standard) {
    if (set) {
      set(out);
    }
    std::ios before(nullptr);
    before.copyfmt(out);
    if (standard) {
      list.print();
    } else {
      list.print(out);
    }
    if constexpr (circular_list::detail::kPrintsDecimal<T>) {
      EXPECT_EQ(out.flags(), before.flags());
      EXPECT_EQ(out.width(), before.width());
      EXPECT_EQ(out.fill(), before.fill());
      EXPECT_EQ(out.getloc(), before.getloc());
    }
  };
  CapturedOutput to_cout;
  std::streambuf* const original = std::cout.rdbuf(&to_cout);
  print_to(std::cout, true);
  std::cout.rdbuf(original);
  if (set) {
    std::cout.copyfmt(saved);
    std::cout.imbue(saved_locale);
  }
  CapturedOutput to_stream;
  std::ostream stream(&to_stream);
  print_to(stream, false);
  EXPECT_EQ(to_stream.str(), to_cout.str()) << "print(out) and print() differ";
  for (const CapturedOutput* captured : {&to_cout, &to_stream}) {
    EXPECT_EQ(captured->flushes, 1) << "print() flushes once";
    EXPECT_EQ(captured->held_at_last_flush, captured->str().size())
        << "flushed too early";
  }
  return to_cout.str();
}

std::string Expected(const Values& values) { return Spaced(values) + '\n'; }

// Checks everything a caller can see of `list`, and its ring; stops at a
// broken ring rather than walk it.
void ExpectHolds(const List& list, const Values& holds) {
  const std::string broken = ListProbe::ring_error(list, holds);
  if (!broken.empty()) {
    ADD_FAILURE() << broken;
    return;
  }
  EXPECT_EQ(Printed(list), Expected(holds));
  EXPECT_EQ(list.empty(), holds.empty());
  EXPECT_EQ(Values(list.begin(), list.end()), holds);
  EXPECT_EQ(Values(list.rbegin(), list.rend()),
            Values(holds.rbegin(), holds.rend()));
  if (!holds.empty()) {
    EXPECT_EQ(list.front(), holds.front());
    EXPECT_EQ(list.back(), holds.back());
  }
}

enum class Op { kPush, kPop, kSetBack };

struct Step {
  Op op;
  std::int32_t value;  // pushed or assigned; unused by kPop
  Values holds;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

const Case kCases[] = {
    // Sizes zero to two, up and down again.
    {"one element", {{Op::kPush, 7, {7}}, {Op::kPop, 0, {}}}},
    {"two elements",
     {{Op::kPush, 10, {10}},
      {Op::kPush, 20, {10, 20}},
      {Op::kPop, 0, {10}},
      {Op::kPop, 0, {}}}},
    // Writing through back() changes the last element in place.
    {"overwrite through back",
     {{Op::kPush, 10, {10}},
      {Op::kPush, 20, {10, 20}},
      {Op::kSetBack, 25, {10, 25}},
      {Op::kPop, 0, {10}},
      {Op::kSetBack, -3, {-3}}}},
    // An emptied list works as a new one.
    {"emptied then refilled",
     {{Op::kPush, 10, {10}},
      {Op::kPush, 20, {10, 20}},
      {Op::kPop, 0, {10}},
      {Op::kPop, 0, {}},
      {Op::kPush, 37, {37}},
      {Op::kPush, 38, {37, 38}}}},
    // pop_back on an empty list leaves it empty and usable.
    {"pop on empty",
     {{Op::kPop, 0, {}},
      {Op::kPop, 0, {}},
      {Op::kPush, 5, {5}},
      {Op::kPop, 0, {}},
      {Op::kPush, 6, {6}}}},
    // Signs and the ends of the value range print in plain decimal.
    {"negative and extreme values",
     {{Op::kPush, -1, {-1}},
      {Op::kPush, kMin, {-1, kMin}},
      {Op::kPush, kMax, {-1, kMin, kMax}},
      {Op::kPush, 0, {-1, kMin, kMax, 0}},
      {Op::kSetBack, kMin, {-1, kMin, kMax, kMin}},
      {Op::kPop, 0, {-1, kMin, kMax}}}},
};

TEST(ListTest, NewListIsEmptyRingAndPrintsLineEndAlone) {
  const List list;
  ExpectHolds(list, {});
  EXPECT_EQ(Printed(list), "\n");
  // libstdc++'s std::list gives the same in C++17, and twice it in C++20.
  EXPECT_EQ(list.max_size(),
            static_cast<std::size_t>(PTRDIFF_MAX) / ListProbe::kNodeSize);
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
      ExpectHolds(list, step.holds);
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
  EXPECT_EQ(Printed(view), "10 25 \n");
}

TEST(ListTest, ConstructorsMakeTheListTheStandardOneMakes) {
  const Values values = {4, -1, 4};
  const List copied_from{9, 8};
  std::istringstream text("3 2 1");
  const struct {
    const char* name;
    List list;
    Values holds;
  } kMade[] = {
      {"n", List(3), {0, 0, 0}},
      {"none", List(0), {}},
      {"n copies", List(2, -7), {-7, -7}},
      {"range", List(values.begin(), values.end()), values},
      {"single-pass range",
       List(std::istream_iterator<std::int32_t>(text),
            std::istream_iterator<std::int32_t>()),
       {3, 2, 1}},
      {"initializer list", List{kMin, kMax}, {kMin, kMax}},
      {"copy", List(copied_from), {9, 8}},
  };
  for (const auto& made : kMade) {
    SCOPED_TRACE(made.name);
    ExpectHolds(made.list, made.holds);
  }
  EXPECT_EQ(ListProbe::ring_error(copied_from, {9, 8}), "");
}

TEST(ListTest, CopiesAreDeepAndIndependent) {
  List original{1, 2, 3};
  List copy(original);
  List assigned{7};
  assigned = original;
  copy.front() = 10;
  assigned.back() = 30;
  ExpectHolds(original, {1, 2, 3});
  ExpectHolds(copy, {10, 2, 3});
  ExpectHolds(assigned, {1, 2, 30});
  for (const List* other : {&copy, &assigned}) {
    const std::vector<const void*> theirs = ListProbe::cells(*other);
    for (const void* cell : ListProbe::cells(original)) {
      EXPECT_EQ(std::count(theirs.begin(), theirs.end(), cell), 0);
    }
  }
  const List& same = original;
  original = same;
  ExpectHolds(original, {1, 2, 3});
}

// A value given by reference may be an element of the list, even one that
// the operation removes or overwrites.
TEST(ListTest, ValuesMayBeElementsOfTheListItself) {
  List list{4, 5};
  list.push_back(list.back());
  list.push_front(list.back());
  list.insert(std::next(list.begin()), 2, list.front());
  ExpectHolds(list, {5, 5, 5, 4, 5, 5});
  list.front() = 1;
  EXPECT_EQ(list.remove(list.front()), 1U);
  ExpectHolds(list, {5, 5, 4, 5, 5});
  EXPECT_EQ(list.remove(*std::next(list.begin(), 2)), 1U);
  ExpectHolds(list, {5, 5, 5, 5});
  list.back() = 3;
  list.assign(2, list.back());
  ExpectHolds(list, {3, 3});
  list.back() = 6;
  list.resize(4, list.back());
  ExpectHolds(list, {3, 6, 6, 6});
}

// The cells that remove(), remove_if(), unique() and erase_if() take out
// stay allocated until the walk is over, as std::list's nodes do: a
// predicate may refer to an element that goes, and sees it as it was.
TEST(ListTest, PredicatesMayReferToElementsThatGo) {
  const struct {
    const char* name;
    std::size_t (*apply)(List&);
    Values holds;
  } kUses[] = {
      {"remove_if the front's value",
       [](List& l) {
         const std::int32_t& first = l.front();
         return l.remove_if([&first](std::int32_t v) { return v == first; });
       },
       {1, 2}},
      {"erase_if the front's value",
       [](List& l) {
         const std::int32_t& first = l.front();
         return erase_if(l, [&first](std::int32_t v) { return v == first; });
       },
       {1, 2}},
      {"erase the back's value",
       [](List& l) { return erase(l, l.back()); },
       {1, 2}},
      {"unique against the second's value",
       [](List& l) {
         const std::int32_t& second = *std::next(l.begin());
         return l.unique(
             [&second](std::int32_t, std::int32_t v) { return v == second; });
       },
       {7, 7, 2, 7}},
  };
  for (const auto& use : kUses) {
    SCOPED_TRACE(use.name);
    List list{7, 1, 7, 2, 7};
    const std::size_t removed = use.apply(list);
    ExpectHolds(list, use.holds);
    EXPECT_EQ(removed, 5 - use.holds.size());
  }
}

// As std::erase: the value compares as the caller's type, not converted to
// the element type first.
TEST(ListTest, EraseComparesTheValueAsGiven) {
  List list{2, 3, 2, -1};
  EXPECT_EQ(erase(list, 2.5), 0U);
  EXPECT_EQ(erase(list, 2L), 2U);
  EXPECT_EQ(erase(list, -1.0), 1U);
  ExpectHolds(list, {3});
}

// Orders by key (value / 4), where equal keys must keep their order, and
// by value the other way, where the order of the arguments shows; the
// model's, as is the wrapper that counts their calls.
using list_model::ByKey;
using list_model::Count;
using list_model::Descending;

TEST(ListTest, MergeMakesAtMostOneComparisonPerElementBarOne) {
  const struct {
    const char* name;
    bool (*order)(std::int32_t, std::int32_t);
    Values into, from, holds;
  } kMerges[] = {
      {"interleaved",
       [](std::int32_t a, std::int32_t b) { return a < b; },
       {1, 3, 5, 7},
       {2, 4, 6, 8},
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"runs of the other list",
       [](std::int32_t a, std::int32_t b) { return a < b; },
       {1, 5, 9},
       {2, 3, 4, 6, 7, 10, 11},
       {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}},
      // This list's elements come first among equal keys.
      {"equal keys",
       ByKey,
       {0, 1, 4, 5, 8},
       {2, 3, 6, 7, 9},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"descending",
       Descending,
       {9, 5, 1},
       {8, 7, 6, 0},
       {9, 8, 7, 6, 5, 1, 0}},
      {"into nothing", ByKey, {}, {1, 2}, {1, 2}},
      {"nothing in", ByKey, {1, 2}, {}, {1, 2}},
  };
  for (const auto& c : kMerges) {
    SCOPED_TRACE(c.name);
    List into(c.into.begin(), c.into.end());
    List from(c.from.begin(), c.from.end());
    std::size_t calls = 0;
    into.merge(from, Count(c.order, &calls));
    ExpectHolds(into, c.holds);
    ExpectHolds(from, {});
    const std::size_t n = c.into.size() + c.from.size();
    EXPECT_LE(calls, n - 1);
  }
}

TEST(ListTest, SortByAnOrderIsStableAndCountsItsComparisons) {
  // Ordered by key alone, elements with the same key keep their order.
  List list{9, 1, 8, 0, 11, 2, 10, 3};
  list.sort(ByKey);
  ExpectHolds(list, {1, 0, 2, 3, 9, 8, 11, 10});

  for (const std::int32_t n : {1, 2, 3, 1000, 4097}) {
    SCOPED_TRACE("n " + std::to_string(n));
    Values ascending(static_cast<std::size_t>(n));
    std::iota(ascending.begin(), ascending.end(), -3);
    Values shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // In order by key, with runs of four equal keys; and all one key.
    Values keys = ascending;
    const Values same(static_cast<std::size_t>(n), 5);
    const struct {
      const Values* start;
      bool (*order)(std::int32_t, std::int32_t);
      bool in_order;
    } kStarts[] = {
        {&ascending, [](std::int32_t a, std::int32_t b) { return a < b; },
         true},
        {&shuffled, [](std::int32_t a, std::int32_t b) { return a < b; },
         false},
        {&keys, ByKey, true},
        {&same, ByKey, true},
        {&same, Descending, true},
    };
    for (const auto& start : kStarts) {
      List sorted(start.start->begin(), start.start->end());
      std::size_t comparisons = 0;
      sorted.sort(Count(start.order, &comparisons));
      Values expected = *start.start;
      std::stable_sort(expected.begin(), expected.end(), start.order);
      ExpectHolds(sorted, expected);
      const double bound = n * std::log2(std::max(n, 2)) + 2.0 * n;
      EXPECT_LE(static_cast<double>(comparisons), bound);
      if (start.in_order) {
        EXPECT_EQ(comparisons, static_cast<std::size_t>(n - 1));
      }
    }
  }
}

// sort() without an order: the merge sort below 512 cells; from there a
// walk that leaves a list in order as it is and takes one descending in
// reverse, merges what breaks a long run in order back into it, and radix
// sorts the rest, with one walker and then four from 8192. Every path must
// be stable, which only the cells' addresses show where values are equal
// (sort_shapes.hpp's sort_error() checks it). The inputs are those of
// sort_shapes.hpp: values of every spread in any order, and every shape
// of values that tie.
TEST(ListTest, SortWithoutAnOrderIsStableAtEverySizeAndOnEveryInput) {
  const auto expect_sorted = [](const Values& values) {
    List list(values.begin(), values.end());
    const char* const wrong = sort_shapes::sort_error(
        list, [](List& l) { l.sort(); },
        [](std::int32_t a, std::int32_t b) { return a < b; });
    EXPECT_STREQ(wrong, nullptr);
    std::vector<std::int32_t> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ListProbe::ring_error(list, sorted), "");
  };
  for (const std::size_t n : {0U, 1U, 2U, 3U, 33U, 511U, 512U, 513U, 600U,
                              8191U, 8192U, 8193U, 8195U, 70001U}) {
    for (const sort_shapes::SpreadInfo& spread : sort_shapes::kSpreads) {
      SCOPED_TRACE(std::string(spread.name) + ", n " + std::to_string(n));
      Values values(n);
      sort_shapes::draw(spread.spread, n, values);
      expect_sorted(values);
    }
    for (const sort_shapes::ShapeInfo& shape : sort_shapes::kShapes) {
      SCOPED_TRACE(std::string(shape.holds) + ", n " + std::to_string(n));
      Values values(n);
      sort_shapes::draw(sort_shapes::Spread::kForShapes, n, values);
      sort_shapes::make(shape.shape, values);
      expect_sorted(values);
    }
  }
}

TEST(ListTest, ComparisonsAreLexicographic) {
  const Values kLists[] = {{},        {0},    {1},    {1, 2},      {1, 3},
                           {1, 2, 0}, {kMin}, {kMax}, {kMax, kMin}};
  for (const Values& a : kLists) {
    for (const Values& b : kLists) {
      const List x(a.begin(), a.end());
      const List y(b.begin(), b.end());
      const std::list<std::int32_t> mx(a.begin(), a.end());
      const std::list<std::int32_t> my(b.begin(), b.end());
      EXPECT_EQ(x == y, mx == my);
      EXPECT_EQ(x != y, mx != my);
      EXPECT_EQ(x < y, mx < my);
      EXPECT_EQ(x <= y, mx <= my);
      EXPECT_EQ(x > y, mx > my);
      EXPECT_EQ(x >= y, mx >= my);
#if defined(__cpp_impl_three_way_comparison) && \
    __cpp_impl_three_way_comparison >= 201907L && __has_include(<compare>)
      // Where the compiler has <=>, List has it, whatever the library says
      // of its own containers.
      const std::strong_ordering expected = mx < my ? std::strong_ordering::less
                                            : mx == my
                                                ? std::strong_ordering::equal
                                                : std::strong_ordering::greater;
      EXPECT_EQ(x <=> y, expected);
#endif
    }
  }
}

TEST(ListTest, FreeFunctionsAreFoundBothWays) {
  List list{1, 2, 3, 2, 4};
  EXPECT_EQ(erase(list, 2), 2U);
  EXPECT_EQ(circular_list::erase_if(list, [](std::int32_t v) { return v > 3; }),
            1U);
  ExpectHolds(list, {1, 3});
  List other{9};
  circular_list::swap(list, other);
  ExpectHolds(list, {9});
}

// Groups digits in threes with a comma, as many locales do.
struct ThousandsGrouping : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

// Settings that << of an integer would follow: print() of an integer
// follows none of them. Named locales that group digits are tried too,
// where the machine has them.
std::vector<std::pair<std::string, Setting>> OddSettings() {
  std::vector<std::pair<std::string, Setting>> settings = {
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
      {"all at once", [](std::ostream& out) {
         out.imbue(std::locale(out.getloc(), new ThousandsGrouping));
         out << std::hex << std::showbase << std::showpos << std::left
             << std::setw(30) << std::setfill('0');
       }}};
  for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8", "en_IN.UTF-8"}) {
    try {
      const std::locale named(name);
      settings.emplace_back(name,
                            [named](std::ostream& out) { out.imbue(named); });
    } catch (const std::runtime_error&) {
      // Not on this machine.
    }
  }
  return settings;
}

TEST(ListTest, PrintIsPlainDecimalWhateverTheStreamSettings) {
  const List list{255, -1000000, 0, 7, kMin, kMax};
  const List empty;
  for (const auto& [name, set] : OddSettings()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Printed(list, set), "255 -1000000 0 7 -2147483648 2147483647 \n");
    EXPECT_EQ(Printed(empty, set), "\n");
  }
}

// Every value of V where the number of its digits changes, both signs, and
// its extremes, each after a value of another length, so that a digit
// written a place too far, or one too few or too many, shows; in the
// decimal std::to_chars writes, whatever the stream's settings.
template <typename V>
void ExpectEveryLengthPrintedInDecimal() {
  using Limits = std::numeric_limits<V>;
  std::vector<V> values = {V{7}};
  for (V power = 1;; power = static_cast<V>(power * 10)) {
    values.push_back(static_cast<V>(power - 1));
    values.push_back(power);
    if constexpr (std::is_signed_v<V>) {
      values.push_back(static_cast<V>(1 - power));
      values.push_back(static_cast<V>(-power));
    }
    if (power > Limits::max() / 10) {
      break;
    }
  }
  values.push_back(Limits::max());
  values.push_back(static_cast<V>(Limits::max() - 1));
  values.push_back(Limits::min());
  if constexpr (std::is_signed_v<V>) {
    values.push_back(static_cast<V>(Limits::min() + 1));
  }
  std::string expected;
  for (const V value : values) {
    std::array<char, 24> digits{};
    const std::to_chars_result written =
        std::to_chars(digits.data(), digits.data() + digits.size(), value);
    ASSERT_EQ(written.ec, std::errc());
    expected.append(digits.data(), written.ptr);
    expected += ' ';
  }
  expected += '\n';
  const circular_list::BasicList<V> list(values.begin(), values.end());
  for (const auto& [name, set] : OddSettings()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Printed(list, set), expected);
  }
}

TEST(ListTest, PrintWritesEveryIntegerTypeInDecimalAtEveryLength) {
  // std::int16_t to std::uint64_t, and std::size_t, are among these.
  ExpectEveryLengthPrintedInDecimal<short>();
  ExpectEveryLengthPrintedInDecimal<unsigned short>();
  ExpectEveryLengthPrintedInDecimal<int>();
  ExpectEveryLengthPrintedInDecimal<unsigned>();
  ExpectEveryLengthPrintedInDecimal<long>();
  ExpectEveryLengthPrintedInDecimal<unsigned long>();
  ExpectEveryLengthPrintedInDecimal<long long>();
  ExpectEveryLengthPrintedInDecimal<unsigned long long>();
}

// An enumeration, to which << applies the stream's settings.
enum Code : int { kCode = 255 };

// The character types, bool and any other type are written as << writes
// them, the stream's settings and all: its width goes to the first value.
TEST(ListTest, PrintWritesOtherElementsAsTheStreamFormatsThem) {
  using circular_list::BasicList;
  const auto fixed = [](int precision) {
    return [precision](std::ostream& out) {
      out << std::fixed << std::setprecision(precision);
    };
  };
  const struct {
    const char* name;
    std::function<std::string()> printed;
    const char* expected;
  } kElements[] = {
      {"characters",
       [] {
         return Printed(BasicList<char>{'a', 'Z', ' '});
       },
       "a Z   \n"},
      {"signed and unsigned characters, hex",
       [] {
         const Setting hex = [](std::ostream& out) { out << std::hex; };
         return Printed(BasicList<signed char>{'x'}, hex) +
                Printed(BasicList<unsigned char>{'y'}, hex);
       },
       "x \ny \n"},
      {"bool",
       [] {
         return Printed(BasicList<bool>{true, false});
       },
       "1 0 \n"},
      {"bool, boolalpha",
       [] {
         return Printed(BasicList<bool>{true, false},
                        [](std::ostream& out) { out << std::boolalpha; });
       },
       "true false \n"},
      {"strings",
       [] {
         return Printed(BasicList<std::string>{"two words", "", "x"});
       },
       "two words  x \n"},
      {"strings, width and fill",
       [] {
         return Printed(BasicList<std::string>{"ab", "c"},
                        [](std::ostream& out) {
                          out << std::setw(4) << std::setfill('*');
                        });
       },
       "**ab c \n"},
      {"doubles",
       [] {
         return Printed(BasicList<double>{1.5, -0.5, 1e20});
       },
       "1.5 -0.5 1e+20 \n"},
      {"doubles, showpos, fixed",
       [&fixed] {
         return Printed(BasicList<double>{1.5, -0.5, 1e20},
                        [&fixed](std::ostream& out) {
                          fixed(1)(out);
                          out << std::showpos;
                        });
       },
       "+1.5 -0.5 +100000000000000000000.0 \n"},
      {"doubles, digit grouping",
       [&fixed] {
         return Printed(
             BasicList<double>{1234567.0, 12.0}, [&fixed](std::ostream& out) {
               fixed(0)(out);
               out.imbue(std::locale(out.getloc(), new ThousandsGrouping));
             });
       },
       "1,234,567 12 \n"},
      {"an enumeration, hex",
       [] {
         return Printed(BasicList<Code>{kCode},
                        [](std::ostream& out) { out << std::hex; });
       },
       "ff \n"},
  };
  for (const auto& c : kElements) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.printed(), c.expected);
  }
}

// A lead of small values, 0 or 2 to w + 1 characters wide with their
// blanks, then up to 1200 / w + 1 of the widest values of V, w characters
// wide with its blank: whatever the size (up to 1200 bytes) of the pieces
// print() hands to the stream, some of these lists fill the last piece
// exactly, and others end just short of it or past it.
template <typename V>
void ExpectPrintedWholeAtAnyLength(V widest) {
  const std::string text = std::to_string(widest) + ' ';
  const int w = static_cast<int>(text.size());
  for (int lead = 0; lead <= w + 1; ++lead) {
    if (lead == 1) {
      continue;
    }
    SCOPED_TRACE("lead " + std::to_string(lead));
    circular_list::BasicList<V> list;
    std::string expected;
    int left = lead;
    if (left % 2 == 1) {
      list.push_back(V{50});
      expected += "50 ";
      left -= 3;
    }
    for (; left > 0; left -= 2) {
      list.push_back(V{5});
      expected += "5 ";
    }
    for (int count = 1; count <= 1200 / w + 1; ++count) {
      list.push_back(widest);
      expected += text;
      ASSERT_EQ(Printed(list), expected + '\n') << count << " widest";
    }
  }
}

TEST(ListTest, PrintWritesListsOfAnyLengthWhole) {
  ExpectPrintedWholeAtAnyLength<std::int32_t>(kMin);
  ExpectPrintedWholeAtAnyLength(std::numeric_limits<std::int16_t>::min());
  ExpectPrintedWholeAtAnyLength(std::numeric_limits<std::int64_t>::min());
  ExpectPrintedWholeAtAnyLength(std::numeric_limits<std::uint64_t>::max());
}

TEST(ListTest, StandardAlgorithmsAndRangesReadAndWriteTheElements) {
  List list{3, -1, 4, 1, -5};
  for (std::int32_t& value : list) {
    // cppcheck-suppress useStlAlgorithm ; writing through it is under test
    value *= 2;
  }
  ExpectHolds(list, {6, -2, 8, 2, -10});
#if defined(__cpp_lib_ranges)
  std::ranges::replace(list, 8, 1);
  std::ranges::reverse(list);  // swaps values in place
  EXPECT_EQ(std::ranges::distance(list), 5);
  const List::iterator two = std::ranges::find(list, 1);
  EXPECT_EQ(std::ranges::find(list, 7), list.end());
#else  // a library with the range concepts but not yet their algorithms
  std::replace(list.begin(), list.end(), 8, 1);
  std::reverse(list.begin(), list.end());
  EXPECT_EQ(std::distance(list.begin(), list.end()), 5);
  const List::iterator two = std::find(list.begin(), list.end(), 1);
  EXPECT_EQ(std::find(list.begin(), list.end(), 7), list.end());
#endif
  ExpectHolds(list, {-10, 2, 1, -2, 6});
  ASSERT_NE(two, list.end());
  EXPECT_EQ(*std::prev(two), 2);
  EXPECT_EQ(*std::next(two), -2);
  *list.rbegin() = 0;
  const List::const_iterator read = two;
  EXPECT_EQ(read, two);  // mixed comparisons
  EXPECT_NE(list.cbegin(), two);
  EXPECT_EQ(*list.crbegin(), 0);

  // Postfix steps hand back where they started.
  List::iterator it = two;
  EXPECT_EQ(it++, two);
  EXPECT_EQ(*it, -2);
  EXPECT_EQ(*it--, -2);
  EXPECT_EQ(it, two);
  EXPECT_EQ(List::iterator(), List::iterator());
  EXPECT_EQ(List::const_iterator(), List::const_iterator());
}

// end() belongs to the ring: it follows it through swaps and moves, as
// every other iterator follows its element.
TEST(ListTest, EndFollowsItsRingThroughSwapsAndMoves) {
  List a{1, 2};
  List b{3};
  const List::iterator a_end = a.end();
  const List::iterator one = a.begin();
  a.swap(b);
  EXPECT_EQ(b.end(), a_end);
  EXPECT_EQ(b.begin(), one);
  EXPECT_EQ(std::next(one, 2), b.end());

  List c(std::move(b));
  EXPECT_EQ(c.end(), a_end);
  List d;
  d = std::move(c);
  EXPECT_EQ(d.end(), a_end);
  d.push_back(9);
  EXPECT_EQ(std::next(one, 3), a_end);
  ExpectHolds(d, {1, 2, 9});
}

// A moved-from list has no ring of its own: it is empty, reads as empty,
// and makes a ring the first time an element goes into it.
TEST(ListTest, MovedFromListIsEmptyAndFullyUsable) {
  const struct {
    const char* name;
    void (*apply)(List&);
    Values holds;
  } kUses[] = {
      {"nothing", [](List&) {}, {}},
      {"push_back", [](List& l) { l.push_back(1); }, {1}},
      {"push_front", [](List& l) { l.push_front(2); }, {2}},
      {"emplace at end()", [](List& l) { l.emplace(l.end(), 3); }, {3}},
      {"insert at begin()",
       [](List& l) {
         l.insert(l.begin(), {4, 5});
       },
       {4, 5}},
      {"resize", [](List& l) { l.resize(2, 6); }, {6, 6}},
      {"assign", [](List& l) { l.assign(1, 7); }, {7}},
      {"copy assignment",
       [](List& l) {
         l = List{8, 9};
       },
       {8, 9}},
      {"splice of a list",
       [](List& l) {
         List other{1, 2};
         l.splice(l.end(), other);
       },
       {1, 2}},
      {"splice of an element",
       [](List& l) {
         List other{1, 2};
         l.splice(l.end(), other, other.begin());
       },
       {1}},
      {"merge",
       [](List& l) {
         List other{1, 2};
         l.merge(other);
       },
       {1, 2}},
      {"pops, erase, clear and list operations",
       [](List& l) {
         l.pop_back();
         l.pop_front();
         l.erase(l.begin(), l.end());
         l.clear();
         l.sort();
         l.reverse();
         EXPECT_EQ(l.unique(), 0U);
         EXPECT_EQ(l.remove(0), 0U);
         l.resize(0);
         List empty;
         l.splice(l.begin(), empty);
         empty.merge(l);
         EXPECT_EQ(l, empty);
         EXPECT_EQ(std::distance(l.begin(), l.end()), 0);
       },
       {}},
  };
  for (const auto& use : kUses) {
    SCOPED_TRACE(use.name);
    List source{10, 20};
    const List taken(std::move(source));
    // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from list is usable.
    EXPECT_EQ(ListProbe::sentinel_cell(source), nullptr);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source.begin(), source.end());
    use.apply(source);
    ExpectHolds(source, use.holds);
    ExpectHolds(taken, {10, 20});
  }
}

TEST(ListTest, MoveAssignmentReplacesTheTargetAndEmptiesTheSource) {
  const Values kHoldings[] = {{}, {7}, {10, 20, 30}};
  for (const Values& old : kHoldings) {
    for (const Values& values : kHoldings) {
      SCOPED_TRACE("holding " + std::to_string(old.size()) + ", given " +
                   std::to_string(values.size()));
      List target(old.begin(), old.end());
      List source(values.begin(), values.end());
      const std::vector<const void*> cells = ListProbe::cells(source);
      target = std::move(source);
      ExpectHolds(target, values);
      EXPECT_EQ(ListProbe::cells(target), cells);
      // NOLINTNEXTLINE(bugprone-use-after-move): the source stays usable.
      ExpectHolds(source, {});
      source.push_back(9);
      ExpectHolds(source, {9});
    }
  }
  List list{1, 2};
  List& same = list;
  list = std::move(same);
  ExpectHolds(list, {1, 2});
}

TEST(ListTest, ListsKeepTheirElementsWhenAVectorOfThemGrows) {
  std::vector<List> lists;
  for (std::int32_t i = 0; i < 20; ++i) {
    // Growing the vector is what moves the lists.
    // NOLINTNEXTLINE(performance-inefficient-vector-operation)
    lists.push_back(List{i, -i});
  }
  for (std::int32_t i = 0; i < 20; ++i) {
    SCOPED_TRACE("list " + std::to_string(i));
    ExpectHolds(lists[static_cast<std::size_t>(i)], {i, -i});
  }
}

}  // namespace
