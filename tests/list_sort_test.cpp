// SPDX-License-Identifier: MIT
// sort() on long lists, where it sorts through a temporary array, and on the
// shapes that the radix sort's hand-over and first cut must get right; the
// heap block that array takes, made to fail; and the stack sort() takes. Runs
// with the global operator new and operator delete replaced (see
// alloc_hooks.hpp).

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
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
#include "list_probe.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::List;
using circular_list::ListProbe;
using Values = std::vector<std::int32_t>;

static_assert(noexcept(std::declval<List&>().sort()),
              "sort() without an order cannot fail");

using Sort = circular_list::detail::DigitSort<ListProbe::Cell<std::int32_t>>;
constexpr std::size_t kArrayFrom = Sort::kBufferedFrom;
// The first pass of the radix sort asks for the array once it has taken
// 2^15 cells from each end without meeting itself.
constexpr std::size_t kHandedOverFrom = (std::size_t{1} << 16) + 1;

// Checks that sorting `values` in a list leaves a sound ring, in order, with
// every cell where a stable sort puts it; returns what sort() allocated,
// its first allocation made to fail where `failing`.
alloc_hooks::Stats ExpectSortsStably(List& list, const Values& values,
                                     bool failing = false) {
  const std::vector<const void*> cells = ListProbe::cells(list, values.size());
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&values](std::size_t a, std::size_t b) {
                     return values[a] < values[b];
                   });
  Values sorted(values.size());
  std::vector<const void*> sorted_cells(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    sorted[i] = values[order[i]];
    sorted_cells[i] = cells[order[i]];
  }
  alloc_hooks::reset();
  alloc_hooks::fail_nth(failing ? 1 : 0);
  list.sort();
  alloc_hooks::fail_nth(0);
  const alloc_hooks::Stats seen = alloc_hooks::stats();
  EXPECT_EQ(ListProbe::ring_error(list, sorted), "");
  EXPECT_TRUE(ListProbe::cells(list, values.size()) == sorted_cells)
      << "not stable";
  return seen;
}

Values Drawn(std::size_t n, std::uint32_t mask, std::uint32_t flip,
             std::uint32_t seed) {
  std::mt19937 random(seed);
  Values values(n);
  std::generate(values.begin(), values.end(), [&random, mask, flip] {
    return static_cast<std::int32_t>((random() & mask) ^ flip);
  });
  return values;
}

// The shapes of values the array sort must sort alike: each of its two
// passes by 16-bit digits made or left out, ties, both signs. (Values all
// equal are in order, and never reach it.)
const struct {
  const char* name;
  std::uint32_t mask;
  std::uint32_t flip;
} kDigitShapes[] = {
    {"any value", ~0U, 0},
    {"many ties, both signs", 0x80000007U, 0},
    {"only the low 16 bits differ", 0x0000FFFFU, 0xDEAD0000U},
    {"only the high 16 bits differ", 0xFFFF0000U, 0x00001234U},
    {"two values, -1 and the greatest", 0x80000000U, 0x7FFFFFFFU},
};

// Around the lengths from which the radix sort asks for the array, and from
// which sort() takes it: below the second no allocation, from it one block
// of at most 16 bytes a cell, given back before sort() returns.
TEST(ListSortTest, LongListsSortThroughOneArrayGivenBack) {
  for (const std::size_t n : {kHandedOverFrom - 1, kHandedOverFrom,
                              kArrayFrom - 1, kArrayFrom, kArrayFrom + 3}) {
    for (const auto& shape : kDigitShapes) {
      SCOPED_TRACE(std::string(shape.name) + ", n " + std::to_string(n));
      const Values values = Drawn(n, shape.mask, shape.flip, 27);
      List list(values.begin(), values.end());
      const alloc_hooks::Stats seen = ExpectSortsStably(list, values);
      const std::size_t blocks = n >= kArrayFrom ? 1 : 0;
      EXPECT_EQ(seen.allocations, blocks);
      EXPECT_EQ(seen.deallocations, blocks);
      if (blocks == 1) {
        EXPECT_LE(seen.allocated_size[0], 16 * n);
        EXPECT_EQ(seen.freed[0], seen.allocated[0]);
      }
    }
  }
}

// A list whose cells lie in no order in memory, as a sorted one's do: the
// array holds each cell's place, however far from the one before it.
TEST(ListSortTest, ScatteredLongListSortsStably) {
  const std::size_t n = kArrayFrom + 1000;
  const Values first = Drawn(n, ~0U, 0, 1);
  List list(first.begin(), first.end());
  list.sort();
  const Values values = Drawn(n, 0x800FFFFFU, 0, 2);
  std::copy(values.begin(), values.end(), list.begin());
  const alloc_hooks::Stats seen = ExpectSortsStably(list, values);
  EXPECT_EQ(seen.allocations, 1U);
}

// Without the array, sort() sorts all the same, by links alone.
TEST(ListSortTest, LongListSortsWhenItsArrayCannotBeHad) {
  for (const auto& shape : kDigitShapes) {
    SCOPED_TRACE(shape.name);
    const Values values = Drawn(kArrayFrom + 1, shape.mask, shape.flip, 3);
    List list(values.begin(), values.end());
    const alloc_hooks::Stats seen = ExpectSortsStably(list, values, true);
    EXPECT_EQ(seen.failures, 1U);
    EXPECT_EQ(seen.allocations, 0U);
    EXPECT_EQ(seen.deallocations, 0U);
  }
}

// Orders that the walk before the radix sort leaves for it with its kept
// run and side chain relinked, and whose buckets the radix sort's walkers
// must find wherever they are.
TEST(ListSortTest, ShapesAroundTheRadixSortsHandOverSortStably) {
  // 600 ascending, 45 smaller, then 1,403 ascending with a dip every 50:
  // the rest, sorted on its own, would be in order but for a few cells.
  Values dips;
  for (std::int32_t i = 0; i < 600; ++i) {
    dips.push_back(1000 + i);
  }
  for (std::int32_t i = 0; i < 45; ++i) {
    dips.push_back(i);
  }
  for (std::int32_t i = 0; i < 1403; ++i) {
    dips.push_back(i % 50 == 49 ? 100 + i : 2000 + i);
  }
  {
    SCOPED_TRACE("dips");
    List list(dips.begin(), dips.end());
    ExpectSortsStably(list, dips);
  }
  // Low bytes 0x00-0x7F in the front half, 0x80-0xFF in the back one: each
  // walker of the first pass fills buckets the other leaves empty.
  for (const std::size_t n : {8192U, 8193U, 40000U}) {
    SCOPED_TRACE("halves, n " + std::to_string(n));
    Values halves = Drawn(n, 0xFFFFFF7FU, 0, 4);
    for (std::size_t i = n / 2; i < n; ++i) {
      halves[i] = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(halves[i]) | 0x80U);
    }
    List list(halves.begin(), halves.end());
    ExpectSortsStably(list, halves);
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

// sort() takes less stack than README.md says, 32 KB, whichever way it
// sorts (more under AddressSanitizer, whose frames carry guard zones).
TEST(ListSortTest, SortTakesBoundedStack) {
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
    std::uint32_t mask;
  } kWays[] = {
      {"merge sort", 500, ~0U},
      {"radix sort, one walker", 600, ~0U},
      {"radix sort, four walkers", 9000, ~0U},
      {"a long run merged with the rest", 9000, 0},
      {"through the array", kArrayFrom, ~0U},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.name);
    Values values = Drawn(way.n, way.mask, 0, 5);
    if (way.mask == 0) {
      // In order but for the last third, in any order: the kept run is
      // merged with the rest, which is sorted apart on a sentinel on the
      // stack, by the radix sort.
      values = Drawn(way.n, ~0U, 0, 6);
      std::sort(values.begin(),
                values.begin() + static_cast<std::ptrdiff_t>(2 * way.n / 3));
    }
    List list(values.begin(), values.end());
    const std::size_t used = PaintedStack::Used([&list] { list.sort(); });
    EXPECT_LE(used, kBound);
    Values sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ListProbe::ring_error(list, sorted), "");
  }
}

}  // namespace
