// SPDX-License-Identifier: MIT
// Holds lists against std::lists: the records of list_model.hpp over random
// scripts, for List, for strings, for elements whose copies throw and over
// allocators that keep a ledger; and the interface itself, member by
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
#if defined(__cpp_exceptions)
#include "counting_allocator.hpp"
#endif
#include "throwing.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::BasicList;
using circular_list::List;
using circular_list::ListProbe;
using Model = std::list<std::int32_t>;

// Takes a member by the type it names, which picks one overload by its
// exact signature: compiles only where there is one.
template <typename Member>
constexpr bool Has(Member /*member*/) {
  return true;
}

// Compiles only where L has every member below with the signature the
// standard gives std::list's. (std::list itself is not asked: a library may
// add defaulted template parameters, and noexcept, to its members.)
template <typename L>
constexpr bool HasTheStandardSignaturesOfList() {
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
  return Has<L& (L::*)(const L&)>(&L::operator=) &&
         Has<L& (L::*)(L &&)>(&L::operator=) &&
         Has<L& (L::*)(Values)>(&L::operator=) &&
         Has<void (L::*)(S, const T&)>(&L::assign) &&
         Has<void (L::*)(Values)>(&L::assign) &&
         Has<void (L::*)(const T*, const T*)>(&L::template assign<const T*>) &&
         Has<It (L::*)()>(&L::begin) && Has<CIt (L::*)() const>(&L::begin) &&
         Has<It (L::*)()>(&L::end) && Has<CIt (L::*)() const>(&L::end) &&
         Has<RIt (L::*)()>(&L::rbegin) &&
         Has<CRIt (L::*)() const>(&L::rbegin) && Has<RIt (L::*)()>(&L::rend) &&
         Has<CRIt (L::*)() const>(&L::rend) &&
         Has<CIt (L::*)() const>(&L::cbegin) &&
         Has<CIt (L::*)() const>(&L::cend) &&
         Has<CRIt (L::*)() const>(&L::crbegin) &&
         Has<CRIt (L::*)() const>(&L::crend) &&
         Has<bool (L::*)() const>(&L::empty) &&
         Has<S (L::*)() const>(&L::max_size) && Has<Ref (L::*)()>(&L::front) &&
         Has<CRef (L::*)() const>(&L::front) && Has<Ref (L::*)()>(&L::back) &&
         Has<CRef (L::*)() const>(&L::back) &&
         Has<Ref (L::*)(T &&)>(&L::template emplace_front<T>) &&
         Has<Ref (L::*)(T &&)>(&L::template emplace_back<T>) &&
         Has<It (L::*)(CIt, T &&)>(&L::template emplace<T>) &&
         Has<void (L::*)(const T&)>(&L::push_front) &&
         Has<void (L::*)(T &&)>(&L::push_front) &&
         Has<void (L::*)(const T&)>(&L::push_back) &&
         Has<void (L::*)(T &&)>(&L::push_back) &&
         Has<It (L::*)(CIt, const T&)>(&L::insert) &&
         Has<It (L::*)(CIt, T &&)>(&L::insert) &&
         Has<It (L::*)(CIt, S, const T&)>(&L::insert) &&
         Has<It (L::*)(CIt, const T*, const T*)>(
             &L::template insert<const T*>) &&
         Has<It (L::*)(CIt, Values)>(&L::insert) &&
         Has<void (L::*)()>(&L::pop_front) &&
         Has<void (L::*)()>(&L::pop_back) && Has<It (L::*)(CIt)>(&L::erase) &&
         Has<It (L::*)(CIt, CIt)>(&L::erase) &&
         Has<void (L::*)(L&)>(&L::swap) && Has<void (L::*)()>(&L::clear) &&
         Has<void (L::*)(S)>(&L::resize) &&
         Has<void (L::*)(S, const T&)>(&L::resize) &&
         Has<void (L::*)(CIt, L&)>(&L::splice) &&
         Has<void (L::*)(CIt, L &&)>(&L::splice) &&
         Has<void (L::*)(CIt, L&, CIt)>(&L::splice) &&
         Has<void (L::*)(CIt, L&&, CIt)>(&L::splice) &&
         Has<void (L::*)(CIt, L&, CIt, CIt)>(&L::splice) &&
         Has<void (L::*)(CIt, L&&, CIt, CIt)>(&L::splice) &&
         Has<void (L::*)(L&)>(&L::merge) && Has<void (L::*)(L &&)>(&L::merge) &&
         Has<void (L::*)(L&, Order)>(&L::template merge<Order>) &&
         Has<void (L::*)(L&&, Order)>(&L::template merge<Order>) &&
         Has<void (L::*)()>(&L::sort) &&
         Has<void (L::*)(Order)>(&L::template sort<Order>) &&
         Has<void (L::*)()>(&L::reverse);
}
static_assert(HasTheStandardSignaturesOfList<List>());
// And so has a list of any element type, over any allocator.
static_assert(HasTheStandardSignaturesOfList<BasicList<std::string>>());
static_assert(HasTheStandardSignaturesOfList<BasicList<throwing::Element>>());
#if defined(__cpp_exceptions)
static_assert(HasTheStandardSignaturesOfList<
              BasicList<std::int32_t, counting::Allocator<std::int32_t>>>());
#endif

// Which operations cannot throw, asserted one by one: those the standard
// makes noexcept for std::list and for List alike, and those docs/reference.md
// promises besides for List alone.
template <typename L>
struct Nothrow {
  using CIt = typename L::const_iterator;
  static L& l;
  static L& other;
  static const L& c;
  static CIt first;
  static CIt last;

  // Where the standard says std::list cannot throw, neither can List...
  static constexpr bool AsTheStandardSays() {
    static_assert(std::is_nothrow_move_assignable_v<L>);
    static_assert(std::is_nothrow_swappable_v<L>);
    static_assert(noexcept(l.swap(other)));
    static_assert(noexcept(swap(l, other)));
    static_assert(noexcept(l.begin()));
    static_assert(noexcept(l.end()));
    static_assert(noexcept(l.rbegin()));
    static_assert(noexcept(l.rend()));
    static_assert(noexcept(c.begin()));
    static_assert(noexcept(c.end()));
    static_assert(noexcept(c.cbegin()));
    static_assert(noexcept(c.cend()));
    static_assert(noexcept(c.crbegin()));
    static_assert(noexcept(c.crend()));
    static_assert(noexcept(c.empty()));
    static_assert(noexcept(c.max_size()));
    static_assert(noexcept(l.clear()));
    static_assert(noexcept(l.reverse()));
    return true;
  }

  // ...and nor do these, which the standard leaves to each library.
  static constexpr bool AsTheReadmeSays() {
    static_assert(std::is_nothrow_move_constructible_v<L>);
    static_assert(noexcept(++l.begin()));
    static_assert(noexcept(--l.end()));
    static_assert(noexcept(*l.begin()));
    static_assert(noexcept(l.begin() == l.end()));
    static_assert(noexcept(l.front()));
    static_assert(noexcept(l.back()));
    static_assert(noexcept(c.front()));
    static_assert(noexcept(c.back()));
    static_assert(noexcept(l.pop_front()));
    static_assert(noexcept(l.pop_back()));
    static_assert(noexcept(l.erase(CIt())));
    static_assert(noexcept(l.erase(first, last)));
    return true;
  }

  // Stronger than std::list, in List alone.
  static constexpr bool BeyondStdList() {
    static_assert(noexcept(l.remove(0)));
    static_assert(noexcept(l.unique()));
    static_assert(noexcept(l.sort()));
    static_assert(noexcept(c == other));
    static_assert(noexcept(c != other));
    static_assert(noexcept(c < other));
    static_assert(noexcept(c <= other));
    static_assert(noexcept(c > other));
    static_assert(noexcept(c >= other));
    return true;
  }

  // Every splice() either cannot throw or can.
  template <bool kNothrow>
  static constexpr bool Splices() {
    static_assert(noexcept(l.splice(CIt(), l)) == kNothrow);
    static_assert(noexcept(l.splice(CIt(), L())) == kNothrow);
    static_assert(noexcept(l.splice(CIt(), l, CIt())) == kNothrow);
    static_assert(noexcept(l.splice(CIt(), L(), CIt())) == kNothrow);
    static_assert(noexcept(l.splice(CIt(), l, CIt(), CIt())) == kNothrow);
    static_assert(noexcept(l.splice(CIt(), L(), CIt(), CIt())) == kNothrow);
    return true;
  }
};
static_assert(Nothrow<Model>::AsTheStandardSays());
static_assert(Nothrow<List>::AsTheStandardSays());
static_assert(Nothrow<BasicList<std::string>>::AsTheStandardSays());
static_assert(Nothrow<BasicList<std::string>>::AsTheReadmeSays());
static_assert(Nothrow<List>::AsTheReadmeSays());
static_assert(Nothrow<List>::BeyondStdList());
// Two that the heap sentinel forbids: List() allocates it, and a splice
// into a list that has none (it was moved from) allocates one.
static_assert(!std::is_nothrow_default_constructible_v<List>);
static_assert(Nothrow<List>::Splices<false>());

#if defined(CIRCULAR_LIST_TESTS_THREE_WAY)
// <=> wherever the compiler has it, whatever the library claims.
static_assert(list_model::kThreeWay<List>);
static_assert(noexcept(std::declval<const List&>() <=>
                       std::declval<const List&>()));
#endif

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
  // The child re-runs the binary rather than going on from a fork: under
  // qemu-user the forked child of the default style hangs.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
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

// The settings the scripts run in: an element type, an allocator, and for
// a counting allocator whether both lists share one ledger.
template <typename T, typename A = std::allocator<T>, bool kShared = false>
struct Setting {
  using Runner = list_model::Runner<T, A>;
  static Runner Make() {
    if constexpr (kShared) {
      return Runner(true);
    } else {
      return Runner();
    }
  }
};

// Runs the scripts drawn from each seed in setting S, under a trace naming
// it, and ends each script with every block back to its ledger. (Not a
// typed test: cppcheck does not know TYPED_TEST.)
template <typename S>
void RunScripts(const char* name, std::size_t steps_each = 4000,
                std::initializer_list<unsigned> seeds = {1U, 2U, 3U}) {
  SCOPED_TRACE(name);
  for (const unsigned seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(steps_each * 12);
    std::generate(bytes.begin(), bytes.end(),
                  [&random] { return static_cast<std::uint8_t>(random()); });
    list_model::Script script(bytes.data(), bytes.size());
    typename S::Runner runner = S::Make();
    for (int step = 0; !script.done(); ++step) {
      const std::string wrong = runner.step(script);
      if (!wrong.empty()) {
        ADD_FAILURE() << "first failing step: " << step << ": " << wrong;
        return;
      }
    }
    EXPECT_EQ(runner.finish(), "");
  }
}

// Two lists against two std::lists over scripts of every operation; the
// runner checks both rings, every held iterator and every ledger after
// each step. List runs the operations of throwing_operations.hpp too.
TEST(ListModelTest, ListMatchesStdListOverRandomScripts) {
  RunScripts<Setting<std::int32_t>>("List", 6000,
                                    {1U, 2U, 3U, 20261222U, 20261224U});
}

// Strings, short and long; and elements whose copies throw at a call drawn
// for each step (with exceptions on), which run the operations of
// throwing_operations.hpp whose caller's code is the elements' own too.
TEST(ListModelTest, OtherElementsMatchStdListOverRandomScripts) {
  RunScripts<Setting<std::string>>("strings");
  RunScripts<Setting<throwing::Element>>("elements whose copies throw");
}

#if defined(__cpp_exceptions)
// Allocators that keep a ledger, in each propagation setting, and one
// ledger shared by both lists, so that cells move between them.
TEST(ListModelTest, ListsOverCountingAllocatorsMatchStdListOverRandomScripts) {
  using Element = throwing::Element;
  using Int = std::int32_t;
  RunScripts<Setting<Element, counting::Allocator<Element, true, true, true>>>(
      "elements whose copies throw, over an allocator that propagates");
  RunScripts<Setting<Int, counting::Allocator<Int, true, true, true>>>(
      "over an allocator that propagates");
  RunScripts<Setting<Int, counting::Allocator<Int>>>(
      "over an allocator that does not propagate");
  RunScripts<Setting<Int, counting::Allocator<Int>, true>>(
      "over an allocator that does not propagate, one ledger for both");
}
#endif

}  // namespace
