// SPDX-License-Identifier: MIT
// Holds List against std::list<std::int32_t>: the one generic body of
// list_model.hpp over random scripts, and the interface itself, member by
// member. Built as C++17, as C++20, and with exceptions off.

#include "list_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "alloc_hooks.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::List;
using circular_list::ListProbe;
using Model = std::list<std::int32_t>;

// Compiles only where L has every member below with std::list's signature:
// taking the address of an overload picks it by its exact type.
template <typename L>
constexpr bool HasTheSignaturesOfStdList() {
  using T = typename L::value_type;
  using S = typename L::size_type;
  using It = typename L::iterator;
  using CIt = typename L::const_iterator;
  using RIt = typename L::reverse_iterator;
  using CRIt = typename L::const_reverse_iterator;
  using Ref = typename L::reference;
  using CRef = typename L::const_reference;
  using Values = std::initializer_list<T>;
  using Order = bool (*)(const T&, const T&);
  [[maybe_unused]] L& (L::*assign_copy)(const L&) = &L::operator=;
  [[maybe_unused]] L& (L::*assign_move)(L &&) = &L::operator=;
  [[maybe_unused]] L& (L::*assign_values)(Values) = &L::operator=;
  [[maybe_unused]] void (L::*assign_n)(S, const T&) = &L::assign;
  [[maybe_unused]] void (L::*assign_list)(Values) = &L::assign;
  [[maybe_unused]] void (L::*assign_range)(const T*, const T*) =
      &L::template assign<const T*>;
  [[maybe_unused]] It (L::*begin)() = &L::begin;
  [[maybe_unused]] CIt (L::*cbegin_const)() const = &L::begin;
  [[maybe_unused]] It (L::*end)() = &L::end;
  [[maybe_unused]] CIt (L::*end_const)() const = &L::end;
  [[maybe_unused]] RIt (L::*rbegin)() = &L::rbegin;
  [[maybe_unused]] CRIt (L::*rbegin_const)() const = &L::rbegin;
  [[maybe_unused]] RIt (L::*rend)() = &L::rend;
  [[maybe_unused]] CRIt (L::*rend_const)() const = &L::rend;
  [[maybe_unused]] CIt (L::*cbegin)() const = &L::cbegin;
  [[maybe_unused]] CIt (L::*cend)() const = &L::cend;
  [[maybe_unused]] CRIt (L::*crbegin)() const = &L::crbegin;
  [[maybe_unused]] CRIt (L::*crend)() const = &L::crend;
  [[maybe_unused]] bool (L::*empty)() const = &L::empty;
  [[maybe_unused]] S (L::*max_size)() const = &L::max_size;
  [[maybe_unused]] Ref (L::*front)() = &L::front;
  [[maybe_unused]] CRef (L::*front_const)() const = &L::front;
  [[maybe_unused]] Ref (L::*back)() = &L::back;
  [[maybe_unused]] CRef (L::*back_const)() const = &L::back;
  [[maybe_unused]] Ref (L::*emplace_front)(T &&) =
      &L::template emplace_front<T>;
  [[maybe_unused]] Ref (L::*emplace_back)(T &&) = &L::template emplace_back<T>;
  [[maybe_unused]] It (L::*emplace)(CIt, T &&) = &L::template emplace<T>;
  [[maybe_unused]] void (L::*push_front_copy)(const T&) = &L::push_front;
  [[maybe_unused]] void (L::*push_front_move)(T &&) = &L::push_front;
  [[maybe_unused]] void (L::*push_back_copy)(const T&) = &L::push_back;
  [[maybe_unused]] void (L::*push_back_move)(T &&) = &L::push_back;
  [[maybe_unused]] It (L::*insert_copy)(CIt, const T&) = &L::insert;
  [[maybe_unused]] It (L::*insert_move)(CIt, T &&) = &L::insert;
  [[maybe_unused]] It (L::*insert_n)(CIt, S, const T&) = &L::insert;
  [[maybe_unused]] It (L::*insert_range)(CIt, const T*, const T*) =
      &L::template insert<const T*>;
  [[maybe_unused]] It (L::*insert_list)(CIt, Values) = &L::insert;
  [[maybe_unused]] void (L::*pop_front)() = &L::pop_front;
  [[maybe_unused]] void (L::*pop_back)() = &L::pop_back;
  [[maybe_unused]] It (L::*erase)(CIt) = &L::erase;
  [[maybe_unused]] It (L::*erase_range)(CIt, CIt) = &L::erase;
  [[maybe_unused]] void (L::*swap)(L&) = &L::swap;
  [[maybe_unused]] void (L::*clear)() = &L::clear;
  [[maybe_unused]] void (L::*resize)(S) = &L::resize;
  [[maybe_unused]] void (L::*resize_with)(S, const T&) = &L::resize;
  [[maybe_unused]] void (L::*splice_all)(CIt, L&) = &L::splice;
  [[maybe_unused]] void (L::*splice_all_moved)(CIt, L &&) = &L::splice;
  [[maybe_unused]] void (L::*splice_one)(CIt, L&, CIt) = &L::splice;
  [[maybe_unused]] void (L::*splice_one_moved)(CIt, L&&, CIt) = &L::splice;
  [[maybe_unused]] void (L::*splice_range)(CIt, L&, CIt, CIt) = &L::splice;
  [[maybe_unused]] void (L::*splice_range_moved)(CIt, L&&, CIt, CIt) =
      &L::splice;
  [[maybe_unused]] void (L::*merge)(L&) = &L::merge;
  [[maybe_unused]] void (L::*merge_moved)(L &&) = &L::merge;
  [[maybe_unused]] void (L::*merge_by)(L&, Order) = &L::template merge<Order>;
  [[maybe_unused]] void (L::*merge_moved_by)(L&&, Order) =
      &L::template merge<Order>;
  [[maybe_unused]] void (L::*sort)() = &L::sort;
  [[maybe_unused]] void (L::*sort_by)(Order) = &L::template sort<Order>;
  [[maybe_unused]] void (L::*reverse)() = &L::reverse;
  return true;
}
static_assert(HasTheSignaturesOfStdList<Model>());
static_assert(HasTheSignaturesOfStdList<List>());

// Which operations cannot throw.
template <typename L>
struct Nothrow {
  using CIt = typename L::const_iterator;
  static L& l;
  static const L& c;
  static constexpr bool kDefault = std::is_nothrow_default_constructible_v<L>;
  static constexpr bool kMoves = std::is_nothrow_move_constructible_v<L> &&
                                 std::is_nothrow_move_assignable_v<L> &&
                                 std::is_nothrow_swappable_v<L>;
  static constexpr bool kIterators =
      noexcept(l.begin())&& noexcept(l.end())&& noexcept(l.rbegin())&& noexcept(l.rend())&& noexcept(c.begin())&& noexcept(c.end())&& noexcept(c.cbegin())&& noexcept(
          c.cend())&& noexcept(c.crbegin())&& noexcept(c.crend())&& noexcept(++l.begin())&& noexcept(--l.end())&& noexcept(*l.begin())&& noexcept(l.begin() ==
                                                                                                                                                  l.end());
  static constexpr bool kAccess =
      noexcept(c.empty())&& noexcept(c.max_size())&& noexcept(l.front())&& noexcept(
          l.back())&& noexcept(c.front())&& noexcept(c.back());
  static constexpr bool kRemovals =
      noexcept(l.pop_front())&& noexcept(l.pop_back())&& noexcept(l.erase(
          CIt()))&& noexcept(l.erase(CIt(), CIt()))&& noexcept(l.clear());
  static constexpr bool kSplices =
      noexcept(l.splice(CIt(), l))&& noexcept(l.splice(CIt(), L()))&& noexcept(l.splice(CIt(), l, CIt()))&& noexcept(
          l.splice(
              CIt(), L(),
              CIt()))&& noexcept(l.splice(CIt(), l, CIt(),
                                          CIt()))&& noexcept(l.splice(CIt(),
                                                                      L(),
                                                                      CIt(),
                                                                      CIt()));
  static constexpr bool kReverse = noexcept(l.reverse());
};
using Std = Nothrow<Model>;
using Ours = Nothrow<List>;
// Where std::list cannot throw, neither can List...
static_assert(Std::kMoves && Ours::kMoves);
static_assert(Std::kIterators && Ours::kIterators);
static_assert(Std::kAccess && Ours::kAccess);
static_assert(Std::kRemovals && Ours::kRemovals);
static_assert(Std::kReverse && Ours::kReverse);
// ...but for the two the heap sentinel forbids: List() allocates it, and a
// splice into a list that has none (it was moved from) allocates one.
static_assert(Std::kDefault && !Ours::kDefault);
static_assert(Std::kSplices && !Ours::kSplices);

// remove(), remove_if() and unique() count what they erase in C++17 too,
// as std::list's do from C++20.
static_assert(
    std::is_same_v<decltype(std::declval<List&>().remove(0)), List::size_type>);
static_assert(
    std::is_same_v<decltype(std::declval<List&>().unique()), List::size_type>);

#if !defined(__cpp_exceptions)
// With exceptions off a failed allocation ends the program, as operator new
// does there (run with --gtest_catch_exceptions=0).
TEST(ListModelDeathTest, FailedAllocationEndsTheProgramWithExceptionsOff) {
  List list{1, 2};
  EXPECT_EXIT(
      {
        alloc_hooks::fail_nth(1);
        list.push_back(3);
      },
      testing::KilledBySignal(SIGABRT), "");
  EXPECT_EQ(ListProbe::ring_error(list, {1, 2}), "");
}
#endif

void RunScripts(std::size_t steps_each, std::initializer_list<unsigned> seeds) {
  for (const unsigned seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(steps_each * 12);
    std::generate(bytes.begin(), bytes.end(),
                  [&random] { return static_cast<std::uint8_t>(random()); });
    list_model::Script script(bytes.data(), bytes.size());
    list_model::Runner runner;
    for (int step = 0; !script.done(); ++step) {
      ASSERT_EQ(runner.step(script), "") << "first failing step: " << step;
    }
  }
}

// Two lists against two std::lists over scripts of every operation; the
// runner checks both rings and every held iterator after each step.
TEST(ListModelTest, MatchesStdListOverRandomScripts) {
  RunScripts(6000, {1U, 2U, 3U, 20261222U, 20261224U});
}

}  // namespace
