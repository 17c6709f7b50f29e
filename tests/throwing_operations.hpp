// SPDX-License-Identifier: MIT
#ifndef TESTS_THROWING_OPERATIONS_HPP_
#define TESTS_THROWING_OPERATIONS_HPP_

// The one table of the operations that run the caller's code (see
// throwing.hpp), each with what README.md says it leaves when that code
// throws, applied by one generic body to List and std::list alike. The
// caller-throws tests, the model's scripts and the failing-allocation
// tests all take their operations from it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <type_traits>
#include <utility>
#include <vector>

#include "throwing.hpp"
#include <circular_list/list.hpp>

namespace throwing {

using circular_list::List;
using Model = std::list<std::int32_t>;

// Orders by value / 4 alone, so that equal keys keep their order only where
// sorting and merging are stable.
inline bool ByKey(std::int32_t a, std::int32_t b) { return a / 4 < b / 4; }
// Not transitive, so that which element unique() compares with shows.
inline bool Near(std::int32_t a, std::int32_t b) {
  const std::int64_t d = std::int64_t{a} - b;
  return d >= -1 && d <= 1;
}

// What an operation is given besides the two lists: the values a range
// holds, a position in the list (past its end means end()) and a value.
struct Args {
  const Values* put;
  std::size_t at;
  std::int32_t value;
};

// One operation. It returns what it gave back, as a number: the position
// of the first element an insert made, how many a removal removed, or 0.
struct Operation {
  const char* name;
  Leaves leaves;
  // kRemovedSoFar: whether the predicate holds for an element, given the
  // value of Args.
  bool (*goes)(std::int32_t element, std::int32_t value);
  // Whether it overwrites the list's cells in place, so that a cell one
  // container keeps, the other may release.
  bool overwrites;
  std::function<std::int64_t(List&, List&, Fuse&, const Args&)> on_list;
  std::function<std::int64_t(Model&, Model&, Fuse&, const Args&)> on_model;
};

template <typename L>
std::int64_t Apply(const Operation& op, L& x, L& y, Fuse& fuse,
                   const Args& args) {
  if constexpr (std::is_same_v<L, List>) {
    return op.on_list(x, y, fuse, args);
  } else {
    return op.on_model(x, y, fuse, args);
  }
}

// What the operation starts from, for Allowed(): merge() sorts both lists
// by ByKey before it is called.
inline Start StartOf(const Operation& op, Values list, Values other,
                     const Args& args) {
  if (op.leaves == Leaves::kMergedFront) {
    std::stable_sort(list.begin(), list.end(), ByKey);
    std::stable_sort(other.begin(), other.end(), ByKey);
  }
  const auto goes = op.goes;
  const std::int32_t value = args.value;
  std::function<bool(std::int32_t)> held;
  if (goes != nullptr) {
    held = [goes, value](std::int32_t e) { return goes(e, value); };
  }
  return Start{std::move(list), std::move(other), *args.put, std::move(held),
               Near};
}

namespace table {

template <typename L>
auto Position(L& list, const Args& args) {
  const auto length =
      static_cast<std::size_t>(std::distance(list.begin(), list.end()));
  return std::next(list.begin(),
                   static_cast<std::ptrdiff_t>(std::min(args.at, length)));
}
template <typename L>
std::int64_t Index(const L& list, typename L::const_iterator it) {
  return std::distance(list.cbegin(), it);
}
// How many elements call() removed, from the lengths: std::list's removals
// give nothing back in C++17.
template <typename L, typename Call>
std::int64_t Removed(const L& list, Call call) {
  const auto before = std::distance(list.begin(), list.end());
  call();
  return before - std::distance(list.begin(), list.end());
}

inline bool Below(std::int32_t e, std::int32_t value) { return e < value; }
inline bool Equal(std::int32_t e, std::int32_t value) { return e == value; }

template <typename Op>
Operation Make(const char* name, Leaves leaves, Op op,
               bool (*goes)(std::int32_t, std::int32_t) = nullptr,
               bool overwrites = false) {
  return Operation{
      name,
      leaves,
      goes,
      overwrites,
      [op](List& x, List& y, Fuse& f, const Args& a) { return op(x, y, f, a); },
      [op](Model& x, Model& y, Fuse& f, const Args& a) {
        return op(x, y, f, a);
      }};
}

inline std::vector<Operation> Make() {
  using F = Fuse;
  using A = Args;
  return {
      // Constructors make nothing; the list assigned to stays as it was.
      Make("construct from a forward range", Leaves::kUnchanged,
           [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
             const Source<Forward> source{a.put, &f};
             x = std::decay_t<decltype(x)>(source.begin(), source.end());
             return 0;
           }),
      Make("construct from a single-pass range", Leaves::kUnchanged,
           [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
             const Source<Input> source{a.put, &f};
             x = std::decay_t<decltype(x)>(source.begin(), source.end());
             return 0;
           }),
      // Inserts are all or nothing.
      Make("emplace", Leaves::kUnchanged,
           [](auto& x, auto&, F& f, const A& a) {
             return Index(x, x.emplace(Position(x, a), Value(a.value, &f)));
           }),
      Make("emplace_front", Leaves::kUnchanged,
           [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
             return &x.emplace_front(Value(a.value, &f)) == &x.front();
           }),
      Make("emplace_back", Leaves::kUnchanged,
           [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
             return &x.emplace_back(Value(a.value, &f)) == &x.back();
           }),
      Make("insert a forward range", Leaves::kUnchanged,
           [](auto& x, auto&, F& f, const A& a) {
             const Source<Forward> source{a.put, &f};
             return Index(
                 x, x.insert(Position(x, a), source.begin(), source.end()));
           }),
      Make("insert a single-pass range", Leaves::kUnchanged,
           [](auto& x, auto&, F& f, const A& a) {
             const Source<Input> source{a.put, &f};
             return Index(
                 x, x.insert(Position(x, a), source.begin(), source.end()));
           }),
      // assign() overwrites in place: from a forward range the list keeps
      // its length, holding some new values and then its own; from a
      // single-pass one it reads every value first.
      Make(
          "assign a forward range", Leaves::kNewPrefix,
          [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
            const Source<Forward> source{a.put, &f};
            x.assign(source.begin(), source.end());
            return 0;
          },
          nullptr, true),
      Make(
          "assign a single-pass range", Leaves::kUnchanged,
          [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
            const Source<Input> source{a.put, &f};
            x.assign(source.begin(), source.end());
            return 0;
          },
          nullptr, true),
      // Removals keep what they removed so far removed.
      Make(
          "remove_if", Leaves::kRemovedSoFar,
          [](auto& x, auto&, F& f, const A& a) {
            const std::int32_t v = a.value;
            return Removed(x, [&] {
              x.remove_if(WithFuse([v](std::int32_t e) { return e < v; }, &f));
            });
          },
          Below),
      Make(
          "erase_if", Leaves::kRemovedSoFar,
          [](auto& x, auto&, F& f, const A& a) {
            const auto below =
                WithFuse([v = a.value](std::int32_t e) { return e < v; }, &f);
#if defined(__cpp_lib_erase_if)
            return Removed(x, [&] { erase_if(x, below); });
#else
            return Removed(x, [&] { x.remove_if(below); });  // C++17
#endif
          },
          Below),
      Make(
          "erase a value whose comparison converts it", Leaves::kRemovedSoFar,
          [](auto& x, auto&, F& f, const A& a) {
            const Value value(a.value, &f);
#if defined(__cpp_lib_erase_if)
            return Removed(x, [&] { erase(x, value); });
#else
            return Removed(x, [&] {  // C++17
              x.remove_if([&value](std::int32_t e) { return e == value; });
            });
#endif
          },
          Equal),
      Make("unique with a predicate", Leaves::kUniqueSoFar,
           [](auto& x, auto&, F& f, const A&) {
             return Removed(x, [&] { x.unique(WithFuse(Near, &f)); });
           }),
      // merge() moves the front of other's elements in.
      Make("merge with an order", Leaves::kMergedFront,
           [](auto& x, auto& y, F& f, const A&) -> std::int64_t {
             x.sort(ByKey);
             y.sort(ByKey);
             x.merge(y, WithFuse(ByKey, &f));
             return 0;
           }),
      Make("merge an rvalue with an order", Leaves::kMergedFront,
           [](auto& x, auto& y, F& f, const A&) -> std::int64_t {
             x.sort(ByKey);
             y.sort(ByKey);
             x.merge(std::move(y), WithFuse(ByKey, &f));
             return 0;
           }),
      // sort(comp) keeps every element, in some order.
      Make("sort with an order", Leaves::kPermutation,
           [](auto& x, auto&, F& f, const A&) -> std::int64_t {
             x.sort(WithFuse(ByKey, &f));
             return 0;
           }),
  };
}

}  // namespace table

// The table itself, made once.
inline const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = table::Make();
  return operations;
}

}  // namespace throwing

#endif  // TESTS_THROWING_OPERATIONS_HPP_
