// Runs with the global operator new and operator delete replaced (see
// alloc_hooks.hpp), so every heap block a List takes or gives back is seen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "alloc_hooks.hpp"
#include "container/list.hpp"
#include "list_probe.hpp"

namespace {

using alloc_hooks::reset;
using alloc_hooks::stats;
using circular_list::List;
using circular_list::ListProbe;

// Makes the compiler assume that `object` is read, so that an allocation
// whose result only it holds cannot be left out at any optimisation level.
void Observe(const void* object) {
  asm volatile("" : : "g"(object) : "memory");
}

// Runs `operation` with the next operator new made to fail, after clearing
// the figures; tells whether std::bad_alloc came out of it.
template <typename Operation>
bool ThrowsWhenNextAllocationFails(const Operation& operation) {
  reset();
  alloc_hooks::fail_nth(1);
  bool threw = false;
  try {
    operation();
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  alloc_hooks::fail_nth(0);
  return threw;
}

// Whether the figures `seen`, taken after an operation, show exactly
// `cells` released, each once, in any order, and nothing allocated.
::testing::AssertionResult ReleasedExactly(const alloc_hooks::Stats& seen,
                                           std::vector<const void*> cells) {
  if (seen.allocations != 0 || seen.deallocations != cells.size()) {
    return ::testing::AssertionFailure()
           << seen.allocations << " allocated, " << seen.deallocations
           << " released; expected 0 and " << cells.size();
  }
  std::vector<const void*> freed(seen.freed, seen.freed + seen.deallocations);
  std::sort(cells.begin(), cells.end());
  std::sort(freed.begin(), freed.end());
  if (freed != cells) {
    return ::testing::AssertionFailure() << "other blocks were released";
  }
  return ::testing::AssertionSuccess();
}

TEST(ListAllocTest, EachCellIsOneNodeBlockReleasedExactlyOnce) {
  std::optional<List> list;
  reset();
  list.emplace();
  alloc_hooks::Stats seen = stats();
  EXPECT_EQ(seen.allocations, 1U);
  EXPECT_EQ(seen.allocated_size[0], ListProbe::kNodeSize);
  EXPECT_EQ(seen.allocated[0], ListProbe::sentinel_cell(*list));
  EXPECT_EQ(seen.deallocations, 0U);

  for (const std::int32_t value : {10, 20, 30}) {
    reset();
    list->push_back(value);
    seen = stats();
    EXPECT_EQ(seen.allocations, 1U);
    EXPECT_EQ(seen.allocated_size[0], ListProbe::kNodeSize);
    EXPECT_EQ(seen.allocated[0], ListProbe::cells(*list).back());
    EXPECT_EQ(seen.deallocations, 0U);
  }

  const void* const last = ListProbe::cells(*list).back();
  reset();
  list->pop_back();
  seen = stats();
  EXPECT_EQ(seen.allocations, 0U);
  ASSERT_EQ(seen.deallocations, 1U);
  EXPECT_EQ(seen.freed[0], last);

  std::vector<const void*> owned = ListProbe::cells(*list);
  owned.push_back(ListProbe::sentinel_cell(*list));
  reset();
  list.reset();
  seen = stats();
  EXPECT_TRUE(ReleasedExactly(seen, owned));
}

TEST(ListAllocTest, PopBackOnEmptyListReleasesNothing) {
  List list;
  reset();
  list.pop_back();
  EXPECT_EQ(stats().deallocations, 0U);
  EXPECT_TRUE(ListProbe::ring_holds(list, {}));
}

TEST(ListAllocTest, FailedConstructionThrowsBadAlloc) {
  EXPECT_TRUE(ThrowsWhenNextAllocationFails([] {
    const List list;
    Observe(&list);
  }));
  EXPECT_EQ(stats().failures, 1U);
  EXPECT_EQ(stats().allocations, 0U);
}

TEST(ListAllocTest, FailedPushBackThrowsAndLeavesListAsItWas) {
  const std::vector<std::int32_t> kStarts[] = {{}, {1}, {1, 2}, {-5, 0, 7}};
  for (const std::vector<std::int32_t>& start : kStarts) {
    SCOPED_TRACE("holding " + std::to_string(start.size()));
    List list;
    std::copy(start.begin(), start.end(), std::back_inserter(list));
    const std::vector<const void*> cells = ListProbe::cells(list);
    const std::string print_before = printed(list);

    EXPECT_TRUE(ThrowsWhenNextAllocationFails([&] { list.push_back(99); }));
    EXPECT_EQ(stats().failures, 1U);
    EXPECT_EQ(stats().deallocations, 0U);

    EXPECT_TRUE(ListProbe::ring_holds(list, start));
    EXPECT_EQ(ListProbe::cells(list), cells);
    EXPECT_EQ(printed(list), print_before);
    if (!start.empty()) {
      EXPECT_EQ(list.back(), start.back());
    }

    list.push_back(99);
    std::vector<std::int32_t> grown = start;
    grown.push_back(99);
    EXPECT_TRUE(ListProbe::ring_holds(list, grown));
  }
}

TEST(ListAllocTest, MoveConstructionAllocatesOnlyTheSourcesNewSentinel) {
  List source;
  source.push_back(1);
  source.push_back(2);
  const void* const old_sentinel = ListProbe::sentinel_cell(source);
  reset();
  const List moved(std::move(source));
  const alloc_hooks::Stats seen = stats();
  ASSERT_EQ(seen.allocations, 1U);
  EXPECT_EQ(seen.allocated_size[0], ListProbe::kNodeSize);
  // NOLINTNEXTLINE(bugprone-use-after-move): the source keeps a ring.
  EXPECT_EQ(seen.allocated[0], ListProbe::sentinel_cell(source));
  EXPECT_EQ(ListProbe::sentinel_cell(moved), old_sentinel);
  EXPECT_EQ(seen.deallocations, 0U);
}

TEST(ListAllocTest, FailedMoveConstructionThrowsAndLeavesSourceAsItWas) {
  List source;
  source.push_back(1);
  source.push_back(2);
  const std::vector<const void*> cells = ListProbe::cells(source);
  const void* const sentinel = ListProbe::sentinel_cell(source);
  EXPECT_TRUE(ThrowsWhenNextAllocationFails([&] {
    const List moved(std::move(source));
    Observe(&moved);
  }));
  EXPECT_EQ(stats().deallocations, 0U);
  // NOLINTNEXTLINE(bugprone-use-after-move): a failed move leaves it alone.
  EXPECT_TRUE(ListProbe::ring_holds(source, {1, 2}));
  EXPECT_EQ(ListProbe::cells(source), cells);
  EXPECT_EQ(ListProbe::sentinel_cell(source), sentinel);
}

TEST(ListAllocTest, MoveAssignmentAndSwapReleaseOnlyTheTargetsOldCells) {
  List target;
  target.push_back(1);
  target.push_back(2);
  const std::vector<const void*> old_cells = ListProbe::cells(target);
  List source;
  source.push_back(3);
  List other;
  other.push_back(4);

  reset();
  target.swap(other);
  swap(target, other);
  EXPECT_EQ(stats().allocations, 0U);
  EXPECT_EQ(stats().deallocations, 0U);

  reset();
  target = std::move(source);
  const alloc_hooks::Stats seen = stats();
  EXPECT_TRUE(ReleasedExactly(seen, old_cells));
}

}  // namespace
