// SPDX-License-Identifier: MIT
#ifndef TESTS_THROWING_OPERATIONS_HPP_
#define TESTS_THROWING_OPERATIONS_HPP_

// The one table of the operations that run the caller's code (see
// throwing.hpp), each with what docs/reference.md says it leaves when that code
// throws, applied by one generic body to List and std::list alike. The
// caller-throws tests, the model's scripts and the failing-allocation
// tests all take their operations from it.
//
// The caller's code is either what the caller hands in (an iterator, a
// value, a predicate, an order) or the elements' own copies and
// comparisons. An operation of the second kind runs on lists of Element
// too, whose copies and comparisons tick the fuse (on_elements and
// on_element_model); on List and std::list<std::int32_t> it runs the same,
// and there nothing of it can throw.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#include "throwing.hpp"
#include <circular_list/list.hpp>

namespace throwing {

using circular_list::List;
using Model = std::list<std::int32_t>;
using ElementList = circular_list::BasicList<Element>;
using ElementModel = std::list<Element>;

// Orders by value / 4 alone, so that equal keys keep their order only where
// sorting and merging are stable.
inline bool ByKey(std::int32_t a, std::int32_t b) { return a / 4 < b / 4; }
// Not transitive, so that which element unique() compares with shows.
inline bool Near(std::int32_t a, std::int32_t b) {
  const std::int64_t d = std::int64_t{a} - b;
  return d >= -1 && d <= 1;
}
// The order and the equality of the values themselves, which Element's
// < and == are.
inline bool Less(std::int32_t a, std::int32_t b) { return a < b; }
inline bool Same(std::int32_t a, std::int32_t b) { return a == b; }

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
  // The same on lists of Element, their copies and comparisons ticking the
  // fuse; empty where the caller's code is only what the caller hands in.
  std::function<std::int64_t(ElementList&, ElementList&, Fuse&, const Args&)>
      on_elements;
  std::function<std::int64_t(ElementModel&, ElementModel&, Fuse&, const Args&)>
      on_element_model;
  // kUniqueSoFar: the predicate of unique().
  bool (*same)(std::int32_t kept, std::int32_t next) = Near;
  // kMergedFront: the order merge() merges by, and sorts both lists by
  // first.
  Order order = ByKey;
  // kNewPrefix: the values it writes, given the Args; *Args.put where null.
  Values (*puts)(const Args&) = nullptr;
};

template <typename L>
std::int64_t Apply(const Operation& op, L& x, L& y, Fuse& fuse,
                   const Args& args) {
  if constexpr (std::is_same_v<L, List>) {
    return op.on_list(x, y, fuse, args);
  } else if constexpr (std::is_same_v<L, Model>) {
    return op.on_model(x, y, fuse, args);
  } else if constexpr (std::is_same_v<L, ElementList>) {
    return op.on_elements(x, y, fuse, args);
  } else {
    static_assert(std::is_same_v<L, ElementModel>);
    return op.on_element_model(x, y, fuse, args);
  }
}

// Whether op runs on lists of L: on lists of Element only where the
// elements' own code is its caller's code.
template <typename L>
bool RunsOn(const Operation& op) {
  if constexpr (std::is_same_v<typename L::value_type, Element>) {
    return static_cast<bool>(op.on_elements);
  } else {
    return true;
  }
}

// The values of a list of std::int32_t or of Element, front to back.
inline std::int32_t KeyOf(std::int32_t value) { return value; }
inline std::int32_t KeyOf(const Element& element) { return element.key(); }
template <typename L>
Values KeysOf(const L& list) {
  Values keys;
  std::transform(list.begin(), list.end(), std::back_inserter(keys),
                 [](const auto& value) { return KeyOf(value); });
  return keys;
}

// What the operation starts from, for Allowed(): merge() sorts both lists
// by its order before it is called.
inline Start StartOf(const Operation& op, Values list, Values other,
                     const Args& args) {
  if (op.leaves == Leaves::kMergedFront) {
    std::stable_sort(list.begin(), list.end(), op.order);
    std::stable_sort(other.begin(), other.end(), op.order);
  }
  const auto goes = op.goes;
  const std::int32_t value = args.value;
  std::function<bool(std::int32_t)> held;
  if (goes != nullptr) {
    held = [goes, value](std::int32_t e) { return goes(e, value); };
  }
  Values put = op.puts != nullptr ? op.puts(args) : *args.put;
  return Start{std::move(list), std::move(other), std::move(put),
               std::move(held), op.same};
}

// Lights the fuse for Element's copies and comparisons alike while it
// lives, where L is a list of Element; for a list of std::int32_t, whose
// values run no code, it does nothing.
template <typename L>
class LitFor {
  static constexpr bool kElements =
      std::is_same_v<typename L::value_type, Element>;

 public:
  explicit LitFor(Fuse& fuse) noexcept {
    if constexpr (kElements) {
      Element::copies = &fuse;
      Element::comparisons = &fuse;
    } else {
      static_cast<void>(fuse);
    }
  }
  LitFor(const LitFor&) = delete;
  LitFor& operator=(const LitFor&) = delete;
  ~LitFor() {
    if constexpr (kElements) {
      Element::copies = nullptr;
      Element::comparisons = nullptr;
    }
  }
};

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

// The values assign(ilist) and operator=(ilist) write.
inline Values TwoFrom(const Args& args) { return {args.value, args.value / 2}; }

// Whether a < b by <=> where the list has it, for the list's own; by <
// for std::list, whose <=> not every library has yet.
template <typename L>
bool ThreeWayLess(const L& a, const L& b) {
#if defined(CIRCULAR_LIST_THREE_WAY)
  if constexpr (!std::is_same_v<L, Model> && !std::is_same_v<L, ElementModel>) {
    return std::is_lt(a <=> b);
  }
#endif
  return a < b;
}

template <typename Op>
Operation Make(const char* name, Leaves leaves, Op op,
               bool (*goes)(std::int32_t, std::int32_t) = nullptr,
               bool overwrites = false) {
  Operation made{};
  made.name = name;
  made.leaves = leaves;
  made.goes = goes;
  made.overwrites = overwrites;
  made.on_list = [op](List& x, List& y, Fuse& f, const Args& a) {
    return op(x, y, f, a);
  };
  made.on_model = [op](Model& x, Model& y, Fuse& f, const Args& a) {
    return op(x, y, f, a);
  };
  return made;
}

// An operation whose caller's code is the elements' copies and
// comparisons, made for all four kinds of list; `judged` has how Allowed()
// judges what it leaves where the defaults do not do.
template <typename Op>
Operation OnElements(const char* name, Leaves leaves, Op op,
                     Operation judged = {}) {
  judged.name = name;
  judged.leaves = leaves;
  judged.on_list = [op](List& x, List& y, Fuse& f, const Args& a) {
    return op(x, y, f, a);
  };
  judged.on_model = [op](Model& x, Model& y, Fuse& f, const Args& a) {
    return op(x, y, f, a);
  };
  judged.on_elements = [op](ElementList& x, ElementList& y, Fuse& f,
                            const Args& a) { return op(x, y, f, a); };
  judged.on_element_model = [op](ElementModel& x, ElementModel& y, Fuse& f,
                                 const Args& a) { return op(x, y, f, a); };
  return judged;
}
// How Allowed() judges: an operation that overwrites the cells, writing
// what `puts` gives (Args.put where null); a removal whose predicate is
// `goes`; unique() by `same`; merge() by `order`.
inline Operation Overwriting(Values (*puts)(const Args&) = nullptr) {
  Operation judged{};
  judged.overwrites = true;
  judged.puts = puts;
  return judged;
}
inline Operation Removing(bool (*goes)(std::int32_t, std::int32_t)) {
  Operation judged{};
  judged.goes = goes;
  return judged;
}
inline Operation UniqueBy(bool (*same)(std::int32_t, std::int32_t)) {
  Operation judged{};
  judged.same = same;
  return judged;
}
inline Operation MergedBy(Order order) {
  Operation judged{};
  judged.order = order;
  return judged;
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

      // From here on the caller's code is the elements' own: their copies
      // and comparisons. What each operation reads from is made before the
      // fuse is lit. A copy made whole, or one element or a range
      // inserted, is all or nothing.
      OnElements("copy construction", Leaves::kUnchanged,
                 [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
                   using L = std::decay_t<decltype(x)>;
                   const L source(a.put->begin(), a.put->end());
                   const LitFor<L> lit(f);
                   x = L(source);
                   return 0;
                 }),
      OnElements("push_back a copy", Leaves::kUnchanged,
                 [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
                   using L = std::decay_t<decltype(x)>;
                   const typename L::value_type value(a.value);
                   const LitFor<L> lit(f);
                   x.push_back(value);
                   return 0;
                 }),
      OnElements("push_front a copy", Leaves::kUnchanged,
                 [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
                   using L = std::decay_t<decltype(x)>;
                   const typename L::value_type value(a.value);
                   const LitFor<L> lit(f);
                   x.push_front(value);
                   return 0;
                 }),
      OnElements("insert a copy", Leaves::kUnchanged,
                 [](auto& x, auto&, F& f, const A& a) {
                   using L = std::decay_t<decltype(x)>;
                   const typename L::value_type value(a.value);
                   const LitFor<L> lit(f);
                   return Index(x, x.insert(Position(x, a), value));
                 }),
      OnElements("insert copies of a value", Leaves::kUnchanged,
                 [](auto& x, auto&, F& f, const A& a) {
                   using L = std::decay_t<decltype(x)>;
                   const typename L::value_type value(a.value);
                   const LitFor<L> lit(f);
                   return Index(x,
                                x.insert(Position(x, a), a.put->size(), value));
                 }),
      OnElements("insert a range of elements", Leaves::kUnchanged,
                 [](auto& x, auto&, F& f, const A& a) {
                   using L = std::decay_t<decltype(x)>;
                   const std::vector<typename L::value_type> source(
                       a.put->begin(), a.put->end());
                   const LitFor<L> lit(f);
                   return Index(x, x.insert(Position(x, a), source.begin(),
                                            source.end()));
                 }),
      OnElements("insert an initializer list", Leaves::kUnchanged,
                 [](auto& x, auto&, F& f, const A& a) {
                   using L = std::decay_t<decltype(x)>;
                   using V = typename L::value_type;
                   const LitFor<L> lit(f);
                   return Index(x, x.insert(Position(x, a),
                                            {V(a.value), V(a.value / 2)}));
                 }),
      OnElements("resize to the length of the range, with copies",
                 Leaves::kUnchanged,
                 [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
                   using L = std::decay_t<decltype(x)>;
                   const typename L::value_type value(a.value);
                   const LitFor<L> lit(f);
                   x.resize(a.put->size(), value);
                   return 0;
                 }),
      // Assignments overwrite the values in place: the list keeps its
      // length, holding some new values from the first, then its own.
      OnElements(
          "copy assignment", Leaves::kNewPrefix,
          [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
            using L = std::decay_t<decltype(x)>;
            const L source(a.put->begin(), a.put->end());
            const LitFor<L> lit(f);
            x = source;
            return 0;
          },
          Overwriting()),
      OnElements(
          "assign a range of elements", Leaves::kNewPrefix,
          [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
            using L = std::decay_t<decltype(x)>;
            const std::vector<typename L::value_type> source(a.put->begin(),
                                                             a.put->end());
            const LitFor<L> lit(f);
            x.assign(source.begin(), source.end());
            return 0;
          },
          Overwriting()),
      OnElements(
          "assign copies of a value", Leaves::kNewPrefix,
          [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
            using L = std::decay_t<decltype(x)>;
            const typename L::value_type value(a.value);
            const LitFor<L> lit(f);
            x.assign(a.put->size(), value);
            return 0;
          },
          Overwriting(
              [](const A& a) { return Values(a.put->size(), a.value); })),
      OnElements(
          "assign an initializer list", Leaves::kNewPrefix,
          [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
            using L = std::decay_t<decltype(x)>;
            using V = typename L::value_type;
            const LitFor<L> lit(f);
            x.assign({V(a.value), V(a.value / 2)});
            return 0;
          },
          Overwriting(TwoFrom)),
      OnElements(
          "assignment of an initializer list", Leaves::kNewPrefix,
          [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
            using L = std::decay_t<decltype(x)>;
            using V = typename L::value_type;
            const LitFor<L> lit(f);
            x = {V(a.value), V(a.value / 2)};
            return 0;
          },
          Overwriting(TwoFrom)),
      // Removals by ==, as remove_if() and unique(pred) leave them.
      OnElements(
          "remove a value", Leaves::kRemovedSoFar,
          [](auto& x, auto&, F& f, const A& a) {
            using L = std::decay_t<decltype(x)>;
            const typename L::value_type value(a.value);
            const LitFor<L> lit(f);
            return Removed(x, [&] { x.remove(value); });
          },
          Removing(Equal)),
      OnElements(
          "unique", Leaves::kUniqueSoFar,
          [](auto& x, auto&, F& f, const A&) {
            const LitFor<std::decay_t<decltype(x)>> lit(f);
            return Removed(x, [&] { x.unique(); });
          },
          UniqueBy(Same)),
      // sort() and merge() by <, as sort(comp) and merge(other, comp).
      OnElements("sort", Leaves::kPermutation,
                 [](auto& x, auto&, F& f, const A&) -> std::int64_t {
                   const LitFor<std::decay_t<decltype(x)>> lit(f);
                   x.sort();
                   return 0;
                 }),
      OnElements(
          "merge", Leaves::kMergedFront,
          [](auto& x, auto& y, F& f, const A&) -> std::int64_t {
            x.sort();
            y.sort();
            const LitFor<std::decay_t<decltype(x)>> lit(f);
            x.merge(y);
            return 0;
          },
          MergedBy(Less)),
      // The comparisons change nothing: with a copy, whose elements are
      // all equal, and with a copy one longer, whose are all compared.
      OnElements("compare", Leaves::kUnchanged,
                 [](auto& x, auto&, F& f, const A& a) -> std::int64_t {
                   using L = std::decay_t<decltype(x)>;
                   const L same(x);
                   L longer(x);
                   longer.push_back(a.value);
                   const LitFor<L> lit(f);
                   const std::array<bool, 8> results = {
                       (x == same),  (x != same),
                       (x < longer), (x <= longer),
                       (longer > x), (longer >= x),
                       !(x < same),  ThreeWayLess(x, longer)};
                   return std::accumulate(results.begin(), results.end(),
                                          std::int64_t{0},
                                          [](std::int64_t bits, bool result) {
                                            return bits * 2 + (result ? 1 : 0);
                                          });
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
