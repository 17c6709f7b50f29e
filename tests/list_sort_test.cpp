// SPDX-License-Identifier: MIT
// sort() against the thresholds of sort.hpp, on both sides of each, for
// every integer type of 8 to 64 bits, signed and not: through the merge
// sort, the radix sort's linked passes with one walker and with four, the
// first pass handing over and the array declined, and the array itself;
// the array's allocation, from the global heap and from the list's
// allocator, made to fail; the stack every way takes; every shape of
// sort_shapes.hpp; and sort() of a type that is not an integer, the merge
// sort by <. Each sort is judged by sort_shapes.hpp's one check: in order,
// stable, its ring sound. Runs with the global operator new and operator
// delete replaced (see alloc_hooks.hpp).

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>  // VALGRIND_MAKE_MEM_DEFINED
#else
#define VALGRIND_MAKE_MEM_DEFINED(address, bytes) static_cast<void>(0)
#endif

#include "alloc_hooks.hpp"
#include "counting_allocator.hpp"
#include "list_probe.hpp"
#include "sort_shapes.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::BasicList;
using circular_list::List;
using circular_list::ListProbe;
using sort_shapes::Shape;
using sort_shapes::Spread;

static_assert(noexcept(std::declval<List&>().sort()),
              "sort() without an order cannot fail");
static_assert(noexcept(std::declval<BasicList<std::uint8_t>&>().sort()));
static_assert(noexcept(std::declval<BasicList<std::int64_t>&>().sort()));

// The thresholds, as sort.hpp has them.
using Sort = circular_list::detail::DigitSort<ListProbe::Cell<std::int32_t>>;

// n values of V drawn with `spread` and put into `shape`.
template <typename V>
std::vector<V> Values(std::size_t n, Spread spread, Shape shape,
                      std::uint64_t seed) {
  std::vector<V> values(n);
  sort_shapes::draw(spread, seed, values);
  sort_shapes::make(shape, values);
  return values;
}

// Sorts `list` with sort() and checks the result with sort_shapes.hpp's
// check and the ring's links and sentinel; returns what sort() allocated
// from the global heap, its first allocation made to fail where
// `failing`.
template <typename V, typename A>
alloc_hooks::Stats ExpectSortsStably(BasicList<V, A>& list,
                                     bool failing = false) {
  alloc_hooks::Stats seen;
  const char* const wrong = sort_shapes::sort_error(
      list,
      [&seen, failing](auto& l) {
        alloc_hooks::reset();
        alloc_hooks::fail_nth(failing ? 1 : 0);
        l.sort();
        alloc_hooks::fail_nth(0);
        seen = alloc_hooks::stats();
      },
      std::less<>());
  EXPECT_STREQ(wrong, nullptr);
  EXPECT_EQ(
      ListProbe::ring_error(list, std::vector<V>(list.begin(), list.end())),
      "");
  return seen;
}

// The spreads for the array: besides any value and ties, the low and the
// high half of a value left out by turns, which leave out some of the
// array's passes by 16-bit digits in values of 32 and 64 bits.
constexpr Spread kArraySpreads[] = {Spread::kAnyValue, Spread::kTies,
                                    Spread::kLowHalfOnly,
                                    Spread::kHighHalfOnly};

// The name of an integer type, for a trace: int8 to uint64.
template <typename V>
std::string NameOf() {
  return std::string(std::is_signed_v<V> ? "int" : "uint") +
         std::to_string(8 * sizeof(V));
}

// Each behaviour below is a template over the value type, run for each
// type under a trace naming it. (Not typed tests: cppcheck does not know
// TYPED_TEST.)

// Below kRadixFrom the merge sort; from it the radix sort's linked passes,
// from kFourWalkersFrom with four walkers; past kAsksForArrayAfter the
// first pass hands over, and below kBufferedFrom the array is declined and
// the pass goes on: no allocation on either side of any of them.
template <typename V>
void SortsStablyOnBothSidesOfEachLinkedThreshold() {
  SCOPED_TRACE(NameOf<V>());
  for (const std::size_t n :
       {Sort::kRadixFrom - 1, Sort::kRadixFrom, Sort::kFourWalkersFrom - 1,
        Sort::kFourWalkersFrom, Sort::kAsksForArrayAfter,
        Sort::kAsksForArrayAfter + 1}) {
    for (const sort_shapes::SpreadInfo& spread : sort_shapes::kSpreads) {
      // Past the first pass's hand-over, the spreads the array would take.
      if (n > Sort::kFourWalkersFrom &&
          std::find(std::begin(kArraySpreads), std::end(kArraySpreads),
                    spread.spread) == std::end(kArraySpreads)) {
        continue;
      }
      SCOPED_TRACE(std::string(spread.name) + ", n " + std::to_string(n));
      const std::vector<V> values =
          Values<V>(n, spread.spread, Shape::kAnyOrder, n);
      BasicList<V> list(values.begin(), values.end());
      EXPECT_EQ(ExpectSortsStably(list).allocations, 0U);
    }
  }
}

// From kBufferedFrom one block, of at most 16 bytes a cell for values of
// 32 bits (docs/reference.md), given back before sort() returns; one cell
// fewer, none. Values of one byte take their one pass by links, never the
// array.
template <typename V>
void SortsThroughOneArrayFromBufferedFrom() {
  SCOPED_TRACE(NameOf<V>());
  for (const std::size_t n : {Sort::kBufferedFrom - 1, Sort::kBufferedFrom}) {
    for (const Spread spread : kArraySpreads) {
      // The halves only where the array has passes to leave out, and the
      // side that declines it once.
      if ((sizeof(V) < 4 || n < Sort::kBufferedFrom) &&
          spread != Spread::kAnyValue && spread != Spread::kTies) {
        continue;
      }
      SCOPED_TRACE(std::string(sort_shapes::info(spread).name) + ", n " +
                   std::to_string(n));
      const std::vector<V> values = Values<V>(n, spread, Shape::kAnyOrder, 7);
      BasicList<V> list(values.begin(), values.end());
      const alloc_hooks::Stats seen = ExpectSortsStably(list);
      const std::size_t blocks =
          n >= Sort::kBufferedFrom && sizeof(V) > 1 ? 1 : 0;
      EXPECT_EQ(seen.allocations, blocks);
      EXPECT_EQ(seen.deallocations, blocks);
      if (blocks == 1) {
        if constexpr (sizeof(V) == 4) {
          EXPECT_LE(seen.allocated_size[0], 16 * n);
        }
        EXPECT_EQ(seen.freed[0], seen.allocated[0]);
      }
    }
  }
}

// Every shape, around the radix sort's first cut and its walkers' stretches.
template <typename V>
void SortsEveryShapeStably() {
  SCOPED_TRACE(NameOf<V>());
  for (const std::size_t n :
       {std::size_t{600}, Sort::kFourWalkersFrom, Sort::kFourWalkersFrom + 1}) {
    for (const sort_shapes::ShapeInfo& shape : sort_shapes::kShapes) {
      SCOPED_TRACE(std::string(shape.holds) + ", n " + std::to_string(n));
      const std::vector<V> values =
          Values<V>(n, Spread::kForShapes, shape.shape, 3);
      BasicList<V> list(values.begin(), values.end());
      ExpectSortsStably(list);
    }
  }
}

TEST(ListSortTest, SortsStablyOnBothSidesOfEachThresholdIn8And16Bits) {
  SortsStablyOnBothSidesOfEachLinkedThreshold<std::int8_t>();
  SortsStablyOnBothSidesOfEachLinkedThreshold<std::uint8_t>();
  SortsStablyOnBothSidesOfEachLinkedThreshold<std::int16_t>();
  SortsStablyOnBothSidesOfEachLinkedThreshold<std::uint16_t>();
  SortsThroughOneArrayFromBufferedFrom<std::int8_t>();
  SortsThroughOneArrayFromBufferedFrom<std::uint8_t>();
  SortsThroughOneArrayFromBufferedFrom<std::int16_t>();
  SortsThroughOneArrayFromBufferedFrom<std::uint16_t>();
}
TEST(ListSortTest, SortsStablyOnBothSidesOfEachThresholdIn32Bits) {
  SortsStablyOnBothSidesOfEachLinkedThreshold<std::int32_t>();
  SortsStablyOnBothSidesOfEachLinkedThreshold<std::uint32_t>();
  SortsThroughOneArrayFromBufferedFrom<std::int32_t>();
  SortsThroughOneArrayFromBufferedFrom<std::uint32_t>();
}
TEST(ListSortTest, SortsStablyOnBothSidesOfEachThresholdIn64Bits) {
  SortsStablyOnBothSidesOfEachLinkedThreshold<std::int64_t>();
  SortsStablyOnBothSidesOfEachLinkedThreshold<std::uint64_t>();
  SortsThroughOneArrayFromBufferedFrom<std::int64_t>();
  SortsThroughOneArrayFromBufferedFrom<std::uint64_t>();
}

TEST(ListSortTest, SortsEveryShapeStablyInEveryWidth) {
  SortsEveryShapeStably<std::int8_t>();
  SortsEveryShapeStably<std::uint8_t>();
  SortsEveryShapeStably<std::int16_t>();
  SortsEveryShapeStably<std::uint16_t>();
  SortsEveryShapeStably<std::int32_t>();
  SortsEveryShapeStably<std::uint32_t>();
  SortsEveryShapeStably<std::int64_t>();
  SortsEveryShapeStably<std::uint64_t>();
}

// Without the array, sort() sorts all the same, by links alone.
TEST(ListSortTest, LongListSortsWhenItsArrayCannotBeHad) {
  for (const Spread spread : {Spread::kAnyValue, Spread::kTies}) {
    SCOPED_TRACE(sort_shapes::info(spread).name);
    const std::vector<std::int32_t> values = Values<std::int32_t>(
        Sort::kBufferedFrom + 1, spread, Shape::kAnyOrder, 3);
    List list(values.begin(), values.end());
    const alloc_hooks::Stats seen = ExpectSortsStably(list, true);
    EXPECT_EQ(seen.failures, 1U);
    EXPECT_EQ(seen.allocations, 0U);
    EXPECT_EQ(seen.deallocations, 0U);
  }
}

// A list over an allocator of its own takes the array from that allocator,
// and gives it back to it; where that allocator throws, it sorts all the
// same.
TEST(ListSortTest, TheArrayComesFromTheListsAllocator) {
  using Counting = counting::Allocator<std::int32_t>;
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "failing" : "given");
    counting::Ledger ledger;
    const std::vector<std::int32_t> values = Values<std::int32_t>(
        Sort::kBufferedFrom, Spread::kAnyValue, Shape::kAnyOrder, 5);
    BasicList<std::int32_t, Counting> list(values.begin(), values.end(),
                                           Counting(ledger));
    const std::size_t made = ledger.allocations;
    ledger.fail_at = failing ? 1 : 0;
    ExpectSortsStably(list);
    EXPECT_EQ(ledger.failures, failing ? 1U : 0U);
    EXPECT_EQ(ledger.allocations, made + (failing ? 0 : 1));
    EXPECT_EQ(ledger.live.size(), values.size() + 1);
    EXPECT_EQ(ledger.foreign, 0U);
  }
}

// A list whose cells lie in no order in memory, as a sorted one's do: the
// array holds each cell's place, however far from the one before it.
TEST(ListSortTest, ScatteredLongListSortsStably) {
  const std::size_t n = Sort::kBufferedFrom + 1000;
  const std::vector<std::int32_t> first =
      Values<std::int32_t>(n, Spread::kAnyValue, Shape::kAnyOrder, 1);
  List list(first.begin(), first.end());
  list.sort();
  const std::vector<std::int32_t> values =
      Values<std::int32_t>(n, Spread::kTies, Shape::kAnyOrder, 2);
  std::copy(values.begin(), values.end(), list.begin());
  EXPECT_EQ(ExpectSortsStably(list).allocations, 1U);
}

// A type that is not an integer sorts by <, by the merge sort, at every
// length: strings, short and long, many of them equal.
TEST(ListSortTest, StringsSortStablyByTheMergeSort) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2},
                              Sort::kRadixFrom, Sort::kFourWalkersFrom + 1}) {
    for (const Shape shape :
         {Shape::kAnyOrder, Shape::kSorted, Shape::kReversedTies,
          Shape::kFirstHalfSorted, Shape::kAllEqual}) {
      SCOPED_TRACE(std::string(sort_shapes::info(shape).holds) + ", n " +
                   std::to_string(n));
      const std::vector<std::int32_t> keys =
          Values<std::int32_t>(n, Spread::kTies, shape, 4);
      std::vector<std::string> texts;
      std::transform(
          keys.begin(), keys.end(), std::back_inserter(texts),
          [](std::int32_t key) {
            return std::to_string(key) +
                   (key % 2 == 0 ? "" : " and a tail past the buffer");
          });
      BasicList<std::string> list(texts.begin(), texts.end());
      const char* const wrong = sort_shapes::sort_error(
          list, [](auto& l) { l.sort(); }, std::less<>());
      EXPECT_STREQ(wrong, nullptr);
    }
  }
}

// The stack a call takes: run on a thread of its own, over a stack painted
// beforehand, less what a thread that does nothing takes.
class PaintedStack {
 public:
  static constexpr std::size_t kBytes = std::size_t{1} << 20;
  static constexpr unsigned char kPaint = 0x5A;

  template <typename Body>
  static std::size_t Used(Body body) {
    return Depth(&body) - Depth<Body>(nullptr);
  }

 private:
  template <typename Body>
  static std::size_t Depth(Body* body) {
    void* const stack = std::aligned_alloc(4096, kBytes);
    EXPECT_NE(stack, nullptr);
    auto* const bytes = static_cast<unsigned char*>(stack);
    std::fill(bytes, bytes + kBytes, kPaint);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, kBytes);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attributes, &Run<Body>, body), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // Under valgrind the stack of a thread that has ended is not to be
    // read, though it holds what the thread left there.
    VALGRIND_MAKE_MEM_DEFINED(stack, kBytes);
    std::size_t untouched = 0;
    while (untouched < kBytes && bytes[untouched] == kPaint) {
      ++untouched;
    }
    std::free(stack);
    return kBytes - untouched;
  }
  template <typename Body>
  static void* Run(void* body) {
    if (body != nullptr) {
      (*static_cast<Body*>(body))();
    }
    return nullptr;
  }
};

// sort() takes less stack than docs/reference.md says, 32 KB, whichever way it
// sorts, for the narrowest and the widest values as for List's (more under
// AddressSanitizer, whose frames carry guard zones).
template <typename V>
void SortTakesBoundedStackEveryWay() {
  SCOPED_TRACE(NameOf<V>());
#if defined(__SANITIZE_ADDRESS__)
  constexpr std::size_t kBound = std::size_t{4} * 32 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  constexpr std::size_t kBound = std::size_t{4} * 32 * 1024;
#else
  constexpr std::size_t kBound = std::size_t{32} * 1024;
#endif
#else
  constexpr std::size_t kBound = std::size_t{32} * 1024;
#endif
  const struct {
    const char* name;
    std::size_t n;
    Shape shape;
  } kWays[] = {
      {"merge sort", Sort::kRadixFrom - 1, Shape::kAnyOrder},
      {"radix sort, one walker", Sort::kRadixFrom, Shape::kAnyOrder},
      {"radix sort, four walkers", Sort::kFourWalkersFrom, Shape::kAnyOrder},
      // The kept run is merged with the rest, which is sorted apart on a
      // sentinel on the stack, by the radix sort.
      {"a long run merged with the rest", Sort::kFourWalkersFrom,
       Shape::kFirstHalfSorted},
      {"the first pass handed over, the array declined",
       Sort::kAsksForArrayAfter + 1, Shape::kAnyOrder},
      {"through the array", Sort::kBufferedFrom, Shape::kAnyOrder},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.name);
    const std::vector<V> values =
        Values<V>(way.n, Spread::kAnyValue, way.shape, 6);
    BasicList<V> list(values.begin(), values.end());
    const std::size_t used = PaintedStack::Used([&list] { list.sort(); });
    EXPECT_LE(used, kBound);
    std::vector<V> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ListProbe::ring_error(list, sorted), "");
  }
}

TEST(ListSortTest, SortTakesBoundedStackEveryWayForTheNarrowestAndWidest) {
  SortTakesBoundedStackEveryWay<std::int8_t>();
  SortTakesBoundedStackEveryWay<std::int32_t>();
  SortTakesBoundedStackEveryWay<std::uint64_t>();
}

}  // namespace
