// SPDX-License-Identifier: MIT
// Runs with the global operator new and operator delete replaced (see
// alloc_hooks.hpp), so every heap block a List takes or gives back is seen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "alloc_hooks.hpp"
#include "list_probe.hpp"
#include "throwing.hpp"
#include "throwing_operations.hpp"
#include <circular_list/list.hpp>

namespace {

using alloc_hooks::reset;
using alloc_hooks::stats;
using circular_list::List;
using circular_list::ListProbe;
using Values = std::vector<std::int32_t>;

// Makes the compiler assume that `object` is read, so that an allocation
// whose result only it holds cannot be left out at any optimisation level.
void Observe(const void* object) {
  asm volatile("" : : "g"(object) : "memory");
}

// The blocks a list owns: its cells and its sentinel, if it has one.
std::size_t BlocksOf(const List& list) {
  return ListProbe::cells(list).size() +
         (ListProbe::sentinel_cell(list) != nullptr ? 1 : 0);
}

// Destroys both lists, then checks that every block made since the figures
// were reset has come back, and the `owned` blocks the lists held before.
void ExpectEveryBlockBack(std::optional<List>& list, std::optional<List>& other,
                          std::size_t owned) {
  list.reset();
  other.reset();
  const alloc_hooks::Stats& seen = stats();
  EXPECT_EQ(seen.deallocations, seen.allocations + owned) << "lost blocks";
}

// A list that has been moved from, and so has no ring.
List Ringless() {
  List list{7};
  const List taken(std::move(list));
  Observe(&taken);
  return list;  // NOLINT(bugprone-use-after-move): that is the point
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
  std::vector<const void*> freed(seen.freed, seen.freed + seen.deallocations);
  std::sort(owned.begin(), owned.end());
  std::sort(freed.begin(), freed.end());
  EXPECT_EQ(seen.allocations, 0U);
  EXPECT_EQ(freed, owned);
}

TEST(ListAllocTest, PopsOnAnEmptyListReleaseNothing) {
  List list;
  List ringless = Ringless();
  reset();
  for (List* empty : {&list, &ringless}) {
    empty->pop_back();
    empty->pop_front();
  }
  EXPECT_EQ(stats().allocations, 0U);
  EXPECT_EQ(stats().deallocations, 0U);
  EXPECT_EQ(ListProbe::ring_error(list, {}), "");
}

// Each operation that allocates, and how many blocks it allocates when it
// succeeds on the list {1, 2, 3} (or on a list with no ring), given a
// second list {4, 5, 6, 7, 8}.
struct Allocating {
  const char* name;
  std::size_t allocations;
  bool ringless;
  std::function<void(List& list, List& other)> apply;
};

const Values kSource = {4, 5, 6};

template <typename... Args>
void Construct(Args&&... args) {
  const List made(std::forward<Args>(args)...);
  Observe(&made);
}

const Allocating kAllocating[] = {
    // One element.
    {"push_back", 1, false, [](List& l, List&) { l.push_back(9); }},
    {"push_front", 1, false, [](List& l, List&) { l.push_front(9); }},
    {"emplace", 1, false, [](List& l, List&) { l.emplace(l.begin(), 9); }},
    {"emplace_front", 1, false, [](List& l, List&) { l.emplace_front(9); }},
    {"emplace_back", 1, false, [](List& l, List&) { l.emplace_back(9); }},
    {"insert one", 1, false, [](List& l, List&) { l.insert(l.end(), 9); }},
    // A new list: its sentinel and its cells.
    {"construct n", 4, false, [](List&, List&) { Construct(3U); }},
    {"construct n copies", 4, false, [](List&, List&) { Construct(3U, 9); }},
    {"construct from a range", 4, false,
     [](List&, List&) { Construct(kSource.begin(), kSource.end()); }},
    {"construct from a list", 3, false,
     [](List&, List&) {
       Construct(std::initializer_list<std::int32_t>{1, 2});
     }},
    {"copy construct", 4, false, [](List& l, List&) { Construct(l); }},
    // More than one element into the list.
    {"insert n copies", 3, false,
     [](List& l, List&) { l.insert(std::next(l.begin()), 3, 9); }},
    {"insert a range", 3, false,
     [](List& l, List&) {
       l.insert(l.begin(), kSource.begin(), kSource.end());
     }},
    {"insert a single-pass range", 3, false,
     [](List& l, List&) {
       std::istringstream text("4 5 6");
       l.insert(l.end(), std::istream_iterator<std::int32_t>(text),
                std::istream_iterator<std::int32_t>());
     }},
    {"insert a list", 2, false,
     [](List& l, List&) {
       l.insert(l.end(), {8, 9});
     }},
    {"resize up", 3, false, [](List& l, List&) { l.resize(6); }},
    {"resize up with a value", 3, false,
     [](List& l, List&) { l.resize(6, 9); }},
    // Replacing the elements: only the cells the list lacks are made.
    {"copy assign a longer list", 2, false,
     [](List& l, List& other) { l = other; }},
    {"assign n copies", 2, false, [](List& l, List&) { l.assign(5, 9); }},
    {"assign a longer range", 1, false,
     [](List& l, List& other) {
       l.assign(other.begin(), std::prev(other.end()));
     }},
    {"assign a single-pass range", 4, false,
     [](List& l, List&) {
       std::istringstream text("4 5 6 7");
       l.assign(std::istream_iterator<std::int32_t>(text),
                std::istream_iterator<std::int32_t>());
     }},
    {"assign a list", 1, false,
     [](List& l, List&) {
       l = {4, 5, 6, 7};
     }},
    // A list with no ring makes its sentinel first.
    {"push_back with no ring", 2, true, [](List& l, List&) { l.push_back(9); }},
    {"insert a range with no ring", 4, true,
     [](List& l, List&) { l.insert(l.end(), kSource.begin(), kSource.end()); }},
    {"assign with no ring", 3, true, [](List& l, List&) { l.assign(2, 9); }},
    {"splice with no ring", 1, true,
     [](List& l, List& other) { l.splice(l.begin(), other); }},
    {"merge with no ring", 1, true,
     [](List& l, List& other) { l.merge(other); }},
};

// Every allocation of every operation is made to fail in turn: the list is
// left exactly as it was, and no block is lost.
TEST(ListAllocTest, FailedAllocationsLeaveTheListAsItWas) {
  for (const Allocating& op : kAllocating) {
    SCOPED_TRACE(op.name);
    const std::size_t failed =
        throwing::FailEachCallInTurn(op.allocations, [&op](std::size_t k) {
          SCOPED_TRACE("failing allocation " + std::to_string(k + 1));
          // The lists are destroyed before the figures are read, so that
          // every block they owned or the attempt made must be back by then.
          std::optional<List> list(op.ringless ? Ringless() : List{1, 2, 3});
          std::optional<List> other(List{4, 5, 6, 7, 8});
          const Values values(list->begin(), list->end());
          const std::vector<const void*> cells = ListProbe::cells(*list);
          const std::size_t owned = BlocksOf(*list) + BlocksOf(*other);
          reset();
          const bool threw = alloc_hooks::throws_bad_alloc(
              k + 1, [&] { op.apply(*list, *other); });
          if (threw) {
            EXPECT_EQ(ListProbe::ring_error(*list, values), "");
            EXPECT_EQ(ListProbe::cells(*list), cells);
          } else {
            EXPECT_EQ(stats().failures, 0U);
            EXPECT_EQ(stats().allocations, op.allocations) << "on success";
          }
          ExpectEveryBlockBack(list, other, owned);
          return threw;
        });
    EXPECT_EQ(failed, op.allocations) << "allocations the operation makes";
  }
}

// The operations that run the caller's code (throwing_operations.hpp),
// that code never throwing, with each allocation failing in turn: both
// lists are left exactly as they were, and no block is lost.
TEST(ListAllocTest, FailedAllocationsInCallerCodeOperationsChangeNothing) {
  const Values put = {4, 5, 6, 7, 8};
  const throwing::Args args = {&put, 1, 2};
  for (const throwing::Operation& op : throwing::Operations()) {
    SCOPED_TRACE(op.name);
    throwing::Model done{1, 2, 3};
    throwing::Model done_other{6, 0, 2};
    throwing::Fuse never;
    throwing::Apply(op, done, done_other, never, args);
    const std::size_t most = 16;
    const std::size_t failed =
        throwing::FailEachCallInTurn(most, [&](std::size_t k) {
          SCOPED_TRACE("failing allocation " + std::to_string(k + 1));
          std::optional<List> list(List{1, 2, 3});
          std::optional<List> other(List{6, 0, 2});
          const std::vector<const void*> cells = ListProbe::cells(*list);
          const std::vector<const void*> other_cells = ListProbe::cells(*other);
          const std::size_t owned = BlocksOf(*list) + BlocksOf(*other);
          reset();
          const bool threw = alloc_hooks::throws_bad_alloc(
              k + 1, [&] { throwing::Apply(op, *list, *other, never, args); });
          if (threw) {
            EXPECT_EQ(ListProbe::ring_error(*list, {1, 2, 3}), "");
            EXPECT_EQ(ListProbe::ring_error(*other, {6, 0, 2}), "");
            EXPECT_EQ(ListProbe::cells(*list), cells);
            EXPECT_EQ(ListProbe::cells(*other), other_cells);
          } else {
            EXPECT_EQ(
                ListProbe::ring_error(*list, Values(done.begin(), done.end())),
                "");
            EXPECT_EQ(ListProbe::ring_error(
                          *other, Values(done_other.begin(), done_other.end())),
                      "");
          }
          ExpectEveryBlockBack(list, other, owned);
          return threw;
        });
    EXPECT_LE(failed, most) << "it throws without a failure";
  }
}

// The list operations relink cells: they allocate nothing, release only the
// cells they erase, and every cell that stays keeps its value.
TEST(ListAllocTest, ListOperationsRelinkCellsAndAllocateNothing) {
  const struct {
    const char* name;
    std::size_t released;
    void (*apply)(List& a, List& b, std::optional<List>& made);
  } kRelinking[] = {
      {"sort", 0, [](List& a, List&, std::optional<List>&) { a.sort(); }},
      {"sort with a comparison", 0,
       [](List& a, List&, std::optional<List>&) { a.sort(std::greater<>()); }},
      {"merge", 0,
       [](List& a, List& b, std::optional<List>&) {
         a.sort();
         b.sort();
         a.merge(b);
       }},
      {"splice a list", 0,
       [](List& a, List& b, std::optional<List>&) {
         a.splice(std::next(a.begin()), b);
       }},
      {"splice an element", 0,
       [](List& a, List& b, std::optional<List>&) {
         a.splice(a.begin(), b, std::prev(b.end()));
         a.splice(a.end(), a, a.begin());
       }},
      {"splice a range", 0,
       [](List& a, List& b, std::optional<List>&) {
         a.splice(a.end(), b, std::next(b.begin()), b.end());
         a.splice(a.begin(), a, std::next(a.begin(), 2), a.end());
       }},
      {"reverse", 0, [](List& a, List&, std::optional<List>&) { a.reverse(); }},
      {"swap", 0,
       [](List& a, List& b, std::optional<List>&) {
         a.swap(b);
         swap(a, b);
       }},
      {"move construct", 0,
       [](List& a, List&, std::optional<List>& made) {
         made.emplace(std::move(a));
       }},
      {"move assign", 4,
       [](List& a, List& b, std::optional<List>&) { b = std::move(a); }},
      {"remove", 3,
       [](List& a, List&, std::optional<List>&) {
         EXPECT_EQ(a.remove(3), 3U);
       }},
      {"remove_if", 2,
       [](List& a, List&, std::optional<List>&) {
         EXPECT_EQ(erase_if(a, [](std::int32_t v) { return v < 1; }), 2U);
       }},
      {"unique", 1,
       [](List& a, List&, std::optional<List>&) { EXPECT_EQ(a.unique(), 1U); }},
      {"erase", 3,
       [](List& a, List&, std::optional<List>&) {
         a.erase(a.begin());
         a.erase(std::next(a.begin()), std::next(a.begin(), 3));
       }},
      {"clear and pops", 11,
       [](List& a, List& b, std::optional<List>&) {
         a.clear();
         b.pop_front();
         b.pop_back();
         b.pop_back();
         b.pop_back();
       }},
  };
  for (const auto& op : kRelinking) {
    SCOPED_TRACE(op.name);
    List a{3, 1, 2, 3, 3, 0, -1};
    List b{5, 2, 2, -4};
    std::optional<List> made;
    std::map<const void*, std::int32_t> before;
    for (const List* list : {&a, &b}) {
      auto value = list->begin();
      for (const void* cell : ListProbe::cells(*list)) {
        before[cell] = *value++;
      }
    }
    reset();
    op.apply(a, b, made);
    const alloc_hooks::Stats seen = stats();
    EXPECT_EQ(seen.allocations, 0U);
    std::size_t kept = 0;
    for (const List* list : {&a, &b, made ? &*made : nullptr}) {
      if (list == nullptr) {
        continue;
      }
      EXPECT_EQ(
          ListProbe::ring_error(*list, Values(list->begin(), list->end())), "");
      auto value = list->begin();
      for (const void* cell : ListProbe::cells(*list)) {
        ASSERT_EQ(before.count(cell), 1U) << "a cell that was not there";
        EXPECT_EQ(before[cell], *value++) << "a value was copied";
        ++kept;
      }
    }
    EXPECT_EQ(seen.deallocations, op.released);
    EXPECT_EQ(kept + op.released, before.size());
    for (std::size_t i = 0; i < seen.deallocations; ++i) {
      EXPECT_EQ(before.count(seen.freed[i]), 1U)
          << "released a block it had not";
    }
  }
}

// sort() allocates nothing on any path: the merge sort of a short list, the
// radix sort of a long one with one walker or four, a list in order, one
// reversed, one whose first half is in order (merged with the rest, sorted
// apart) and one in order but for a pair in 64 (the pairs set aside and
// merged back); and no value is copied from cell to cell.
TEST(ListAllocTest, SortAllocatesNothingAtAnyLength) {
  for (const std::size_t n : {100U, 600U, 10000U}) {
    for (const int order : {0, 1, -1, 2, 3}) {
      SCOPED_TRACE("n " + std::to_string(n) + ", order " +
                   std::to_string(order));
      std::vector<std::int32_t> values(n);
      std::mt19937 random(static_cast<std::uint32_t>(n));
      std::generate(values.begin(), values.end(),
                    [&random] { return static_cast<std::int32_t>(random()); });
      if (order == 1 || order == -1 || order == 3) {
        std::sort(values.begin(), values.end());
      }
      if (order < 0) {
        std::reverse(values.begin(), values.end());
      }
      if (order == 2) {
        std::sort(values.begin(),
                  values.begin() + static_cast<std::ptrdiff_t>(n / 2));
      }
      for (std::size_t i = 5; order == 3 && i + 1 < n; i += 64) {
        std::swap(values[i], values[i + 1]);
      }
      List list(values.begin(), values.end());
      std::map<const void*, std::int32_t> before;
      auto value = values.begin();
      for (const void* cell : ListProbe::cells(list)) {
        before[cell] = *value++;
      }
      reset();
      list.sort();
      EXPECT_EQ(stats().allocations, 0U);
      EXPECT_EQ(stats().deallocations, 0U);
      std::sort(values.begin(), values.end());
      ASSERT_EQ(ListProbe::ring_error(list, values), "");
      auto sorted = list.begin();
      for (const void* cell : ListProbe::cells(list)) {
        EXPECT_EQ(before.at(cell), *sorted++) << "a value was copied";
      }
    }
  }
}

// Moves allocate nothing: a vector of lists allocates one sentinel per list
// and its own buffers, and when one of those fails the lists in it are kept.
TEST(ListAllocTest, VectorsOfListsGrowWithoutAllocatingForTheMoves) {
  std::vector<List> lists;
  reset();
  std::size_t buffers = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::size_t capacity = lists.capacity();
    lists.emplace_back();
    buffers += lists.capacity() != capacity ? 1 : 0;
  }
  EXPECT_EQ(stats().allocations, 1000 + buffers);
  EXPECT_EQ(stats().deallocations, buffers - 1);

  std::vector<List> full;
  full.reserve(3);
  for (std::int32_t i = 0; i < 3; ++i) {
    full.push_back(List{i, i + 1});
  }
  std::vector<std::vector<const void*>> cells;
  std::transform(full.begin(), full.end(), std::back_inserter(cells),
                 [](const List& list) { return ListProbe::cells(list); });
  // The vector's new buffer, then the new list's sentinel.
  for (const std::size_t nth : {1U, 2U}) {
    SCOPED_TRACE("failing allocation " + std::to_string(nth));
    alloc_hooks::fail_nth(nth);
    EXPECT_THROW(full.emplace_back(), std::bad_alloc);
    alloc_hooks::fail_nth(0);
    ASSERT_EQ(full.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto v = static_cast<std::int32_t>(i);
      EXPECT_EQ(ListProbe::ring_error(full[i], {v, v + 1}), "");
      EXPECT_EQ(ListProbe::cells(full[i]), cells[i]);
    }
  }
}

}  // namespace
