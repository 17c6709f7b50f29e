// SPDX-License-Identifier: MIT
#ifndef TESTS_LIST_MODEL_HPP_
#define TESTS_LIST_MODEL_HPP_

// Runs a script of operations, read from bytes, on two Lists and on two
// std::lists side by side. Each operation is drawn from the script once and
// applied by one generic body of code to both pairs, in the forms std::list
// offers, so that the two interfaces must match for it to compile and the
// two containers must agree for it to pass: on what each operation returns,
// and after every step on what each list holds. Each List must also hold a
// sound ring, and every iterator held across the steps, end() included,
// must still stand where it stood; which iterators die is seen from the
// cells and nodes the two containers hold after the step, not foretold.
// Where the caller's code throws (the operations of
// throwing_operations.hpp), the List must hold what README.md says the
// operation leaves; std::list is held only to what the standard says
// there. The random-script tests and the
// fuzz target drive it; it builds as C++17 and as C++20, with or without
// exceptions.

#include <algorithm>
#if __cplusplus >= 202002L
#include <compare>  // std::is_lt, std::is_eq
#endif
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "list_probe.hpp"
#include "throwing.hpp"
#include "throwing_operations.hpp"
#include <circular_list/list.hpp>

namespace list_model {

using circular_list::List;
using circular_list::ListProbe;
using Model = std::list<std::int32_t>;

inline constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The bytes of a script, read one at a time; 0 once they are used up.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  [[nodiscard]] bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool coin() { return byte() % 2 == 0; }
  // 0 to n; two bytes where n is past what one byte reaches.
  std::size_t upto(std::size_t n) {
    std::size_t drawn = byte();
    if (n > 0xFF) {
      drawn = drawn << 8 | byte();
    }
    return drawn % (n + 1);
  }
  // 0 to n values.
  std::vector<std::int32_t> values(std::size_t n) {
    std::vector<std::int32_t> drawn(upto(n));
    std::generate(drawn.begin(), drawn.end(), [this] { return value(); });
    return drawn;
  }
  // Mostly one of seven small values, so that equal elements are common;
  // else any value of the range, a multiple of 2^16 (whose low digits are
  // all zero), or one end of the range.
  std::int32_t value() {
    const std::uint8_t b = byte();
    if (b < 160) {
      return static_cast<std::int32_t>(b % 7) - 3;
    }
    if (b < 250) {
      std::uint32_t bits = 0;
      for (int i = 0; i < 4; ++i) {
        bits = bits << 8 | byte();
      }
      return static_cast<std::int32_t>(b < 230 ? bits : bits << 16);
    }
    return b % 2 == 0 ? kMin : kMax;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Orders by value, by value / 4 alone (so that equal keys keep their order
// only where sorting and merging are stable), or by value the other way.
using throwing::ByKey;
inline bool Descending(std::int32_t a, std::int32_t b) { return a > b; }
// Tests of unique(): Near is not transitive, so which element is compared
// shows; Follows is not symmetric, so the order of the two arguments shows.
using throwing::Near;
inline bool Follows(std::int32_t kept, std::int32_t next) {
  const std::int64_t d = std::int64_t{next} - kept;
  return d == 0 || d == 1;
}

// Wraps a function and counts its calls.
template <typename F>
struct Counted {
  F f;
  std::size_t* calls;
  template <typename... Args>
  bool operator()(const Args&... args) const {
    ++*calls;
    return f(args...);
  }
};
template <typename F>
Counted<F> Count(F f, std::size_t* calls) {
  return Counted<F>{f, calls};
}

// One operation of the script with its arguments, drawn once and applied to
// both pairs of containers alike. Positions and counts are drawn against
// the lists as they are before the operation.
struct Step {
  int op = 0;
  int form = 0;  // which overload or variant: one of the op's Form names
  std::size_t p = 0;
  std::size_t q = 0;
  std::size_t r = 0;
  std::int32_t v = 0;
  std::int32_t w = 0;
  std::vector<std::int32_t> values;
  std::size_t at = throwing::Fuse::kNever;  // the caller's call that throws
};

enum Op {
  kPushBack,
  kPushFront,
  kPopBack,
  kPopFront,
  kEmplaceFrontOrBack,
  kInsertOne,
  kInsertCopies,
  kInsertRange,
  kErase,
  kEraseRange,
  kClear,
  kResize,
  kSpliceAll,
  kSpliceOne,
  kSpliceRange,
  kRemove,
  kRemoveIf,
  kUnique,
  kSort,
  kMerge,
  kReverse,
  kAssign,
  kCopyAssign,
  kMoveTemporary,
  kMoveAssign,
  kMoveOut,
  kSwap,
  kWrite,
  kHold,
  kCompare,
  kRead,
  kConstruct,
  kCallerThrows,
  kBulk,
  kOperations
};

// The forms of each operation that has more than one, as draw() draws them
// and Apply() applies them; the last name of each is how many there are.
// kPushBack, kPushFront: the value pushed.
enum PushForm { kPushValue, kPushTemporary, kPushOwnElement, kPushForms };
enum EmplaceForm {
  kEmplaceFront,
  kEmplaceBack,
  kEmplaceBackNoArguments,
  kEmplaceForms
};
enum InsertOneForm {
  kInsertValue,
  kInsertTemporary,
  kInsertEmplaced,
  kInsertOwnElement,
  kInsertOneForms
};
enum InsertCopiesForm {
  kCopiesOfValue,
  kCopiesOfOwnElement,
  kInsertCopiesForms
};
enum InsertRangeForm {
  kInsertForward,
  kInsertSinglePass,
  kInsertOthers,
  kInsertOwn,  // the list's own range, which may hold the position
  kInsertBraced,
  kInsertRangeForms
};
enum ResizeForm { kResizeZeros, kResizeValue, kResizeOwnElement, kResizeForms };
enum SpliceAllForm { kSpliceAllLvalue, kSpliceAllRvalue, kSpliceAllForms };
// kSpliceOne, kSpliceRange: from which list, given as which kind of value.
enum SpliceForm {
  kSpliceOther,
  kSpliceOwn,
  kSpliceOtherRvalue,
  kSpliceOwnRvalue,
  kSpliceForms
};
enum RemoveForm {
  kRemoveValue,
  kRemoveOwnFront,  // a reference to an element that goes
  kEraseValue,
  kEraseHalf,  // erase(x, v + 0.5), which compares as a double
  kRemoveForms
};
enum RemoveIfForm {
  kRemoveBelow,
  kRemoveSameAsFront,  // the predicate refers to an element that goes
  kEraseIfBelow,
  kRemoveIfForms
};
enum UniqueForm {
  kUniqueEqual,
  kUniqueNear,
  kUniqueFollows,
  kUniqueSameAsLast,  // the predicate refers to an element that may go
  kUniqueForms
};
enum SortForm { kSortDigits, kSortDescending, kSortByKey, kSortForms };
enum MergeForm {
  kMergeLvalue,
  kMergeRvalue,
  kMergeDescending,
  kMergeByKeyRvalue,
  kMergeItself,
  kMergeForms
};
enum AssignForm {
  kAssignCopies,
  kAssignCopiesOfOwn,
  kAssignForward,
  kAssignSinglePass,
  kAssignOthers,
  kAssignOwn,
  kAssignBraced,
  kAssignOperatorBraced,
  kAssignForms
};
enum CopyAssignForm { kCopyOther, kCopyItself, kCopyAssignForms };
enum SwapForm { kSwapMember, kSwapFree, kSwapStd, kSwapForms };
enum WriteForm {
  kWriteFront,
  kWriteBack,
  kWriteAt,
  kWriteReversed,
  kWriteForms
};
enum ConstructForm {
  kConstructZeros,
  kConstructCopies,
  kConstructRange,
  kConstructBraced,
  kConstructCopy,
  kConstructForms
};
// kCallerThrows: its forms are the operations of throwing::Operations(),
// the caller's code throwing at call s.at.

// How many forms op has.
inline int FormsOf(int op) {
  switch (op) {
    case kPushBack:
    case kPushFront:
      return kPushForms;
    case kEmplaceFrontOrBack:
      return kEmplaceForms;
    case kInsertOne:
      return kInsertOneForms;
    case kInsertCopies:
      return kInsertCopiesForms;
    case kInsertRange:
      return kInsertRangeForms;
    case kResize:
      return kResizeForms;
    case kSpliceAll:
      return kSpliceAllForms;
    case kSpliceOne:
    case kSpliceRange:
      return kSpliceForms;
    case kRemove:
      return kRemoveForms;
    case kRemoveIf:
      return kRemoveIfForms;
    case kUnique:
      return kUniqueForms;
    case kSort:
      return kSortForms;
    case kMerge:
      return kMergeForms;
    case kAssign:
      return kAssignForms;
    case kCopyAssign:
      return kCopyAssignForms;
    case kSwap:
      return kSwapForms;
    case kWrite:
      return kWriteForms;
    case kConstruct:
      return kConstructForms;
    case kCallerThrows:
      return static_cast<int>(throwing::Operations().size());
    default:
      return 1;
  }
}

// The operation of a form of kCallerThrows, and what it leaves when the
// caller's code throws.
inline const throwing::Operation& OperationOf(int throw_form) {
  return throwing::Operations()[static_cast<std::size_t>(throw_form)];
}
inline throwing::Leaves LeavesOf(int throw_form) {
  return OperationOf(throw_form).leaves;
}

// Whether what `leaves` allows depends on when a removal's predicate threw.
inline bool Removes(throwing::Leaves leaves) {
  return leaves == throwing::Leaves::kRemovedSoFar ||
         leaves == throwing::Leaves::kUniqueSoFar;
}

// What an operation gave back: iterators as positions, counts, values and
// truths, in the order it gave them. The two containers must agree on it.
using Seen = std::vector<std::int64_t>;

// Whether L has <=>: List has it wherever the compiler does, std::list
// only where the library has it.
#if defined(__cpp_impl_three_way_comparison) && \
    __cpp_impl_three_way_comparison >= 201907L
#define CIRCULAR_LIST_TESTS_THREE_WAY 1
template <typename L, typename = void>
inline constexpr bool kThreeWay = false;
template <typename L>
inline constexpr bool
    kThreeWay<L, std::void_t<decltype(std::declval<const L&>() <=>
                                      std::declval<const L&>())>> = true;
#endif

// Whether the free erase() and erase_if() are there to be called on both
// containers: std::list's come with C++20.
#if defined(__cpp_lib_erase_if)
inline constexpr bool kFreeErase = true;
#else
inline constexpr bool kFreeErase = false;
#endif

template <typename L>
auto At(L& list, std::size_t index) {
  return std::next(list.begin(), static_cast<std::ptrdiff_t>(index));
}
template <typename L>
std::int64_t Index(const L& list, typename L::const_iterator it) {
  return std::distance(list.cbegin(), it);
}
template <typename L>
std::size_t Length(const L& list) {
  return static_cast<std::size_t>(std::distance(list.begin(), list.end()));
}
template <typename L>
bool InOrder(const L& list, bool (*before)(std::int32_t, std::int32_t)) {
  return std::is_sorted(list.begin(), list.end(), before);
}

// Records how many elements call() erased, from the length before and
// after: std::list's remove() and unique() give nothing back in C++17.
// Where call() gives a count, it must be that one.
template <typename L, typename Call>
void Erased(Seen& seen, const L& list, Call call) {
  const std::size_t before = Length(list);
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    seen.push_back(static_cast<std::int64_t>(before - Length(list)));
  } else {
    const std::size_t got = call();
    const std::size_t erased = before - Length(list);
    seen.push_back(got == erased ? static_cast<std::int64_t>(erased) : -1);
  }
}

// A pseudo-random run of values, the same for both containers.
inline std::vector<std::int32_t> Run(std::uint32_t state, std::size_t n) {
  std::vector<std::int32_t> run(n);
  for (std::int32_t& value : run) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    value = static_cast<std::int32_t>(state);
  }
  return run;
}

// What applying a step gave: what it gave back, whether the caller's code
// threw, and whether Apply() knows the operation at all.
struct Outcome {
  Seen seen;
  bool threw = false;
  bool known = true;
};

// Calls call(); returns whether the caller's code threw out of it. With
// exceptions off no fuse is armed, and nothing throws.
template <typename Call>
bool Throws(Call call) {
#if defined(__cpp_exceptions)
  try {
    call();
  } catch (const throwing::Thrown&) {
    return true;
  }
  return false;
#else
  call();
  return false;
#endif
}

// The one body of code that applies a step to x and y, for List and for
// std::list alike. `comparisons` counts the calls of the order sort(comp)
// or merge(other, comp) was given.
template <typename L>
Outcome Apply(const Step& s, L& x, L& y, std::size_t& comparisons) {
  Outcome outcome;
  Seen& seen = outcome.seen;
  const auto mark = [&seen](std::int64_t value) { seen.push_back(value); };
  const std::int32_t v = s.v;
  switch (s.op) {
    case kPushBack:
    case kPushFront: {
      const bool back = s.op == kPushBack;
      if (s.form == kPushValue) {
        back ? x.push_back(v) : x.push_front(v);
      } else if (s.form == kPushTemporary || x.empty()) {
        back ? x.push_back(std::int32_t{v}) : x.push_front(std::int32_t{v});
      } else {
        back ? x.push_back(x.front()) : x.push_front(x.back());
      }
      break;
    }
    case kPopBack:
      if (!x.empty()) {
        x.pop_back();
      }
      break;
    case kPopFront:
      if (!x.empty()) {
        x.pop_front();
      }
      break;
    case kEmplaceFrontOrBack:
      switch (s.form) {
        case kEmplaceFront:
          mark(&x.emplace_front(v) == &x.front());
          break;
        case kEmplaceBack:
          mark(&x.emplace_back(v) == &x.back());
          break;
        case kEmplaceBackNoArguments:
          mark(x.emplace_back());
      }
      break;
    case kInsertOne: {
      const auto pos = At(x, s.p);
      if (s.form == kInsertValue) {
        mark(Index(x, x.insert(pos, v)));
      } else if (s.form == kInsertTemporary) {
        mark(Index(x, x.insert(pos, std::int32_t{v})));
      } else if (s.form == kInsertEmplaced || x.empty()) {
        mark(Index(x, x.emplace(pos, v)));
      } else {
        mark(Index(x, x.insert(pos, *At(x, s.q))));
      }
      break;
    }
    case kInsertCopies: {
      const auto pos = At(x, s.p);
      const std::int32_t& value =
          s.form == kCopiesOfValue || x.empty() ? v : x.back();
      mark(Index(x, x.insert(pos, s.q, value)));
      break;
    }
    case kInsertRange: {
      const auto pos = At(x, s.p);
      switch (s.form) {
        case kInsertForward:
          mark(Index(x, x.insert(pos, s.values.begin(), s.values.end())));
          break;
        case kInsertSinglePass: {
          std::istringstream text(Spaced(s.values));
          mark(Index(x, x.insert(pos, std::istream_iterator<std::int32_t>(text),
                                 std::istream_iterator<std::int32_t>())));
          break;
        }
        case kInsertOthers:
          mark(Index(x, x.insert(pos, At(y, s.q), At(y, s.r))));
          break;
        case kInsertOwn:
          mark(Index(x, x.insert(pos, At(x, s.q), At(x, s.r))));
          break;
        case kInsertBraced:
          mark(Index(x, x.insert(pos, {v, s.w})));
      }
      break;
    }
    case kErase:
      if (!x.empty()) {
        mark(Index(x, x.erase(At(x, s.p))));
      }
      break;
    case kEraseRange:
      mark(Index(x, x.erase(At(x, s.q), At(x, s.r))));
      break;
    case kClear:
      x.clear();
      break;
    case kResize:
      if (s.form == kResizeZeros) {
        x.resize(s.q);
      } else if (s.form == kResizeValue || x.empty()) {
        x.resize(s.q, v);
      } else {
        x.resize(s.q, x.back());
      }
      break;
    case kSpliceAll:
      if (s.form == kSpliceAllLvalue) {
        x.splice(At(x, s.p), y);
      } else {
        x.splice(At(x, s.p), std::move(y));
      }
      break;
    case kSpliceOne: {
      L& from = s.form == kSpliceOwn || s.form == kSpliceOwnRvalue ? x : y;
      const bool rvalue =
          s.form == kSpliceOtherRvalue || s.form == kSpliceOwnRvalue;
      if (from.empty()) {
        break;
      }
      const auto it = At(from, s.q);
      if (!rvalue) {
        x.splice(At(x, s.p), from, it);
      } else {
        x.splice(At(x, s.p), std::move(from), it);
      }
      break;
    }
    case kSpliceRange: {
      L& from = s.form == kSpliceOwn || s.form == kSpliceOwnRvalue ? x : y;
      const bool rvalue =
          s.form == kSpliceOtherRvalue || s.form == kSpliceOwnRvalue;
      const auto first = At(from, s.q);
      const auto last = At(from, s.r);
      if (!rvalue) {
        x.splice(At(x, s.p), from, first, last);
      } else {
        x.splice(At(x, s.p), std::move(from), first, last);
      }
      break;
    }
    case kRemove:
      if (s.form == kRemoveOwnFront && !x.empty()) {
        Erased(seen, x, [&] { return x.remove(x.front()); });
      } else if (s.form == kRemoveValue || s.form == kRemoveOwnFront ||
                 !kFreeErase) {
        Erased(seen, x, [&] { return x.remove(v); });
      } else {
#if defined(__cpp_lib_erase_if)
        s.form == kEraseValue
            ? Erased(seen, x, [&] { return erase(x, v); })
            : Erased(seen, x, [&] { return erase(x, v + 0.5); });
#endif
      }
      break;
    case kRemoveIf: {
      std::size_t calls = 0;
      const auto below = Count([v](std::int32_t e) { return e < v; }, &calls);
      if (s.form == kRemoveSameAsFront && !x.empty()) {
        const std::int32_t& first = x.front();
        const auto same =
            Count([&first](std::int32_t e) { return e == first; }, &calls);
        Erased(seen, x, [&] { return x.remove_if(same); });
      } else if (s.form != kEraseIfBelow || !kFreeErase) {
        Erased(seen, x, [&] { return x.remove_if(below); });
      } else {
#if defined(__cpp_lib_erase_if)
        Erased(seen, x, [&] { return erase_if(x, below); });
#endif
      }
      mark(static_cast<std::int64_t>(calls));  // once for every element
      break;
    }
    case kUnique: {
      std::size_t calls = 0;
      switch (s.form) {
        case kUniqueEqual:
          Erased(seen, x, [&] { return x.unique(); });
          break;
        case kUniqueNear:
          Erased(seen, x, [&] { return x.unique(Count(Near, &calls)); });
          break;
        case kUniqueFollows:
          Erased(seen, x, [&] { return x.unique(Count(Follows, &calls)); });
          break;
        case kUniqueSameAsLast: {
          if (x.empty()) {
            break;
          }
          const std::int32_t& last = x.back();
          const auto same = [&last](std::int32_t, std::int32_t e) {
            return e == last;
          };
          Erased(seen, x, [&] { return x.unique(Count(same, &calls)); });
        }
      }
      mark(static_cast<std::int64_t>(calls));  // once for every pair
      break;
    }
    case kSort:
      switch (s.form) {
        case kSortDigits:
          x.sort();
          break;
        case kSortDescending:
          x.sort(Count(std::greater<>(), &comparisons));
          break;
        case kSortByKey:
          x.sort(Count(ByKey, &comparisons));
      }
      break;
    case kMerge:
      // Both sorted by one order first, as merge() requires.
      switch (s.form) {
        case kMergeLvalue:
        case kMergeRvalue:
          x.sort();
          y.sort();
          s.form == kMergeLvalue ? x.merge(y) : x.merge(std::move(y));
          break;
        case kMergeDescending:
          x.sort(std::greater<>());
          y.sort(std::greater<>());
          x.merge(y, Count(std::greater<>(), &comparisons));
          break;
        case kMergeByKeyRvalue:
          x.sort(ByKey);
          y.sort(ByKey);
          x.merge(std::move(y), Count(ByKey, &comparisons));
          break;
        case kMergeItself:
          x.sort(ByKey);
          x.merge(x, Count(ByKey, &comparisons));  // nothing to do
      }
      break;
    case kReverse:
      x.reverse();
      break;
    case kAssign:
      switch (s.form) {
        case kAssignCopies:
          x.assign(s.q, v);
          break;
        case kAssignCopiesOfOwn:
          x.empty() ? x.assign(s.q, v) : x.assign(s.q, x.front());
          break;
        case kAssignForward:
          x.assign(s.values.begin(), s.values.end());
          break;
        case kAssignSinglePass: {
          std::istringstream text(Spaced(s.values));
          x.assign(std::istream_iterator<std::int32_t>(text),
                   std::istream_iterator<std::int32_t>());
          break;
        }
        case kAssignOthers:
          x.assign(At(y, s.q), At(y, s.r));
          break;
        case kAssignOwn:
          x.assign(At(x, s.q), At(x, s.r));
          break;
        case kAssignBraced:
          x.assign({v, s.w, v});
          break;
        case kAssignOperatorBraced:
          x = {v, s.w};
      }
      break;
    case kCopyAssign:
      if (s.form == kCopyOther) {
        x = y;
      } else {
        const L& same = x;
        // cppcheck-suppress selfAssignment ; assigning a list to itself
        x = same;
      }
      break;
    case kMoveTemporary:
      x = L(y);
      break;
    case kMoveAssign:
      x = std::move(y);
      // What a moved-from std::list holds is unspecified: both are cleared.
      y.clear();  // NOLINT(bugprone-use-after-move)
      break;
    case kMoveOut: {
      {
        L taken(std::move(x));
        y = std::move(taken);
      }
      x.clear();  // NOLINT(bugprone-use-after-move): as above
      break;
    }
    case kSwap:
      switch (s.form) {
        case kSwapMember:
          x.swap(y);
          break;
        case kSwapFree:
          swap(x, y);
          break;
        case kSwapStd:
          std::swap(x, y);
      }
      break;
    case kWrite:
      if (x.empty()) {
        break;
      }
      switch (s.form) {
        case kWriteFront:
          x.front() = v;
          break;
        case kWriteBack:
          x.back() = v;
          break;
        case kWriteAt:
          *At(x, s.p) = v;
          break;
        case kWriteReversed:
          *std::next(x.rbegin(), static_cast<std::ptrdiff_t>(s.p)) = v;
      }
      break;
    case kHold:
      break;  // the runner's own
    case kCompare:
      mark(x == y);
      mark(x != y);
      mark(x < y);
      mark(x <= y);
      mark(x > y);
      mark(x >= y);
#if defined(CIRCULAR_LIST_TESTS_THREE_WAY)
      // Where a library's std::list has no <=>, List's is held to what its
      // < and == give.
      if constexpr (kThreeWay<L>) {
        mark(std::is_lt(x <=> y));
        mark(std::is_eq(x <=> y));
      } else {
        mark(x < y);
        mark(x == y);
      }
#endif
      break;
    case kRead: {
      const L& cx = x;
      if (!cx.empty()) {
        mark(cx.front());
        mark(cx.back());
        mark(x.front());
        mark(x.back());
      }
      mark(std::distance(cx.cbegin(), cx.cend()));
      // Backwards, writable and read-only.
      for (auto it = x.rbegin(); it != x.rend(); ++it) {
        mark(*it);
      }
      for (auto it = cx.crbegin(); it != cx.crend(); ++it) {
        mark(*it);
      }
      mark(std::equal(cx.rbegin(), cx.rend(), x.crbegin(), x.crend()));
      mark(cx.empty());
      break;
    }
    case kConstruct:
      switch (s.form) {
        case kConstructZeros:
          x = L(s.q);
          break;
        case kConstructCopies:
          x = L(s.q, v);
          break;
        case kConstructRange:
          x = L(s.values.begin(), s.values.end());
          break;
        case kConstructBraced:
          x = L{v, s.w};
          break;
        case kConstructCopy: {
          L copy(y);
          x.swap(copy);
        }
      }
      break;
    case kCallerThrows: {
      throwing::Fuse fuse(s.at);
      const throwing::Operation& op = OperationOf(s.form);
      outcome.threw = Throws([&] {
        mark(throwing::Apply(op, x, y, fuse, {&s.values, s.p, v}));
      });
      break;
    }
    case kBulk: {
      // Long enough for sort() to take its other path.
      const std::vector<std::int32_t> run =
          Run(static_cast<std::uint32_t>(v) | 1U, s.q);
      x.insert(x.end(), run.begin(), run.end());
      break;
    }
    default:
      // An operation without a case here: the runner reports it.
      outcome.known = false;
  }
  return outcome;
}

// The names of the operations, in the order of Op.
inline const char* const kOpNames[] = {
    "push_back",
    "push_front",
    "pop_back",
    "pop_front",
    "emplace_front or emplace_back",
    "insert one",
    "insert copies",
    "insert a range",
    "erase",
    "erase a range",
    "clear",
    "resize",
    "splice all",
    "splice one",
    "splice a range",
    "remove",
    "remove_if",
    "unique",
    "sort",
    "merge",
    "reverse",
    "assign",
    "copy assign",
    "move a temporary in",
    "move assign",
    "move out",
    "swap",
    "write",
    "hold",
    "compare",
    "read",
    "construct",
    "the caller's code throws",
    "bulk insert",
};
static_assert(std::size(kOpNames) == kOperations);

// A step as its operation's name and its arguments.
inline std::string Describe(const Step& s, int t) {
  std::string text = "list " + std::to_string(t) + ", ";
  text += s.op == kCallerThrows ? OperationOf(s.form).name
                                : kOpNames[static_cast<std::size_t>(s.op)];
  text += " (form " + std::to_string(s.form) + "; p " + std::to_string(s.p) +
          ", q " + std::to_string(s.q) + ", r " + std::to_string(s.r) + ", v " +
          std::to_string(s.v) + ", w " + std::to_string(s.w);
  if (!s.values.empty()) {
    text += ", values " + Spaced(s.values);
  }
  if (s.at != throwing::Fuse::kNever) {
    text += ", throwing at call " + std::to_string(s.at);
  }
  return text + ")";
}

class Runner {
 public:
  // Applies the next operation of the script. Returns what was found wrong
  // after it, with the operation and its arguments, or nothing.
  std::string step(Script& script) {
    const int t = script.coin() ? 0 : 1;
    const Step s = draw(script, t);
    const std::string wrong = apply(s, t);
    return wrong.empty() ? wrong : Describe(s, t) + ": " + wrong;
  }

  // Everything that must hold between two steps.
  [[nodiscard]] std::string check() const {
    for (int i = 0; i < 2; ++i) {
      const std::string wrong = ListProbe::ring_error(
          lists_[i], {models_[i].begin(), models_[i].end()});
      if (!wrong.empty()) {
        return "list " + std::to_string(i) + ": " + wrong;
      }
      if (lists_[i].empty() != models_[i].empty()) {
        return "list " + std::to_string(i) + ": empty() is wrong";
      }
    }
    for (const Held& held : held_) {
      if (held.end_of >= 0) {
        if (held.it != lists_[held.end_of].end()) {
          return "a held end() left its ring";
        }
        continue;
      }
      const auto [i, index] = locate(held.model_cell);
      if (i < 0) {
        return "a held iterator's element is gone from the model";
      }
      if (At(lists_[i], index) != held.it ||
          *held.it != *At(models_[i], index)) {
        return "a held iterator left its element";
      }
    }
    return "";
  }

 private:
  static constexpr std::size_t kLongest = 1500;  // elements in both lists
  static constexpr std::size_t kHeld = 6;

  // Applies step s to list t and the other.
  std::string apply(const Step& s, int t) {
    std::size_t list_comparisons = 0;
    std::size_t model_comparisons = 0;
    const bool was_in_order =
        s.op == kSort && s.form != kSortDigits &&
        InOrder(models_[t], s.form == kSortDescending ? Descending : ByKey);
    const std::size_t n = models_[t].size();
    const std::size_t both = n + models_[1 - t].size();
    // What the lists held, to judge what a throw leaves.
    Model before_x;
    Model before_y;
    if (s.op == kCallerThrows) {
      before_x = models_[t];
      before_y = models_[1 - t];
    }
    const Outcome got = Apply(s, lists_[t], lists_[1 - t], list_comparisons);
    // std::list is run with the caller's code throwing only where the
    // standard says when it throws (see judge_throw()); else it gives what
    // the operation makes when nothing throws.
    Step whole = s;
    if (s.op == kCallerThrows && !Removes(LeavesOf(s.form))) {
      whole.at = throwing::Fuse::kNever;
    }
    const Outcome expected =
        Apply(whole, models_[t], models_[1 - t], model_comparisons);
    if (!got.known || !expected.known) {
      return "no case in Apply()";
    }
    follow(s, t);
    if (got.threw || expected.threw) {
      std::string wrong = judge_throw(s, t, got, expected, before_x, before_y);
      if (!wrong.empty()) {
        return wrong;
      }
    } else if (got.seen != expected.seen) {
      return "gave back other results";
    }
    std::string went = observe(s);
    if (!went.empty()) {
      return went;
    }
    if (was_in_order && list_comparisons > (n == 0 ? 0 : n - 1)) {
      return "sort(comp) of a list in order made " +
             std::to_string(list_comparisons) + " comparisons";
    }
    // merge(other, comp): one comparison fewer than there are elements, at
    // most. (std::list is not held to it: a checked library compares more.)
    if (s.op == kMerge && list_comparisons > (both == 0 ? 0 : both - 1)) {
      return "merge(other, comp) made " + std::to_string(list_comparisons) +
             " comparisons of " + std::to_string(both) + " elements";
    }
    if (s.op == kHold) {
      hold(s, t);
    }
    if (s.op == kRead) {
      CapturedOutput captured;
      std::ostream out(&captured);
      lists_[t].print(out);
      if (captured.str() != Spaced(models_[t]) + '\n' ||
          captured.flushes != 1) {
        return "print()";
      }
    }
    return check();
  }

  // An iterator held across steps: on an element, or end() of the ring that
  // list end_of now holds. `cell` is the List's cell the iterator stands on
  // (for end(), the sentinel) and `model_cell` the model's node of the same
  // element, taken while both were there; no step moves a cell, so they
  // name the two for as long as they live. (No iterator of std::list is
  // kept: one that an operation invalidates may not even be copied.)
  struct Held {
    List::iterator it;
    int end_of = -1;
    const void* cell = nullptr;
    const void* model_cell = nullptr;
  };

  // Draws the next operation and its arguments for list t, against the
  // lengths of the lists as they are.
  Step draw(Script& script, int t) const {
    Step s;
    const std::size_t n = models_[t].size();
    const std::size_t m = models_[1 - t].size();
    const int drawn = script.byte() % (kOperations + 8);
    // Growing and holding more often than the rest keeps the lists long
    // enough for sort and merge to matter, and iterators held; a bulk of
    // values, rarer, makes them long enough for sort()'s radix sort.
    s.op = drawn < kOperations       ? drawn
           : drawn < kOperations + 3 ? kInsertRange
           : drawn < kOperations + 6 ? kInsertCopies
                                     : kHold;
    if (s.op == kBulk && script.byte() % 4 != 0) {
      s.op = kRead;
    }
    if (n + m > kLongest) {
      s.op = kEraseRange;  // keeps the checks after each step cheap
    }
    s.form = script.byte() % FormsOf(s.op);
    s.v = script.value();
    s.w = script.value();
    s.p = script.upto(n);
    switch (s.op) {
      case kInsertOne:
        s.q = n == 0 ? 0 : script.upto(n - 1);
        break;
      case kInsertCopies:
        s.q = script.upto(7);
        break;
      case kInsertRange:
        s.values = script.values(7);
        draw_range(script, s, s.form == kInsertOthers ? m : n);
        break;
      case kErase:
        s.p = n == 0 ? 0 : script.upto(n - 1);
        break;
      case kEraseRange:
        draw_range(script, s, n);
        break;
      case kResize:
        s.q = script.upto(n + 3);
        break;
      case kSpliceOne: {
        const bool own = s.form == kSpliceOwn || s.form == kSpliceOwnRvalue;
        const std::size_t from = own ? n : m;
        s.q = from == 0 ? 0 : script.upto(from - 1);
        break;
      }
      case kSpliceRange: {
        // The position lies outside the range moved.
        const bool own = s.form == kSpliceOwn || s.form == kSpliceOwnRvalue;
        draw_range(script, s, own ? n : m);
        if (own) {
          s.p = script.upto(n - (s.r - s.q));
          if (s.p >= s.q) {
            s.p += s.r - s.q;
          }
        }
        break;
      }
      case kAssign:
        s.values = script.values(n + 2);
        s.q = script.upto(n + 2);
        draw_range(script, s, s.form == kAssignOthers ? m : n);
        break;
      case kWrite:
        s.p = n == 0 ? 0 : script.upto(n - 1);
        break;
      case kConstruct:
        s.q = script.upto(5);
        s.values = script.values(5);
        break;
      case kCallerThrows: {
        const throwing::Leaves leaves = LeavesOf(s.form);
        // Ranges to insert short; what assign() puts about as long as the
        // list.
        const bool inserts = leaves == throwing::Leaves::kUnchanged &&
                             !OperationOf(s.form).overwrites;
        s.values = script.values(inserts ? 7 : n + 2);
        // About the calls the operation makes, and one past them, so that
        // it throws at each of them, or completes.
        std::size_t calls = 4 * s.values.size() + 2;  // * ++ != conversion
        switch (leaves) {
          case throwing::Leaves::kRemovedSoFar:
          case throwing::Leaves::kUniqueSoFar:
            calls = n;
            break;
          case throwing::Leaves::kMergedFront:
            calls = n + m;
            break;
          case throwing::Leaves::kPermutation:
            for (std::size_t left = n; left > 1; left /= 2) {
              calls += n;
            }
            break;
          default:
            break;
        }
        const std::size_t at = script.upto(calls + 1);
#if defined(__cpp_exceptions)
        s.at = at;
#else
        static_cast<void>(at);  // no fuse is armed: nothing could catch it
#endif
        break;
      }
      case kBulk:
        s.q = std::size_t{512} + script.upto(200);
        break;
      default:
        break;
    }
    return s;
  }

  static void draw_range(Script& script, Step& s, std::size_t length) {
    s.q = script.upto(length);
    s.r = s.q + script.upto(length - s.q);
  }

  // Which list holds the model element at `cell`, and where; -1 if
  // neither.
  [[nodiscard]] std::pair<int, std::size_t> locate(const void* cell) const {
    for (int i = 0; i < 2; ++i) {
      std::size_t index = 0;
      for (const std::int32_t& e : models_[i]) {
        if (&e == cell) {
          return {i, index};
        }
        ++index;
      }
    }
    return {-1, 0};
  }

  // After a step in which the caller's code threw (in the List; std::list
  // is run with a fuse only for a removal, whose predicate the standard
  // says is applied once to each element, and must then throw too): the
  // List must hold what the README says the operation leaves. Then, unless
  // std::list holds the same, it is made to hold what the List does, and
  // the iterators held on elements are let go, as their places may differ.
  std::string judge_throw(const Step& s, int t, const Outcome& got,
                          const Outcome& expected, const Model& before_x,
                          const Model& before_y) {
    const throwing::Leaves leaves = LeavesOf(s.form);
    const std::string what = "thrown";
    if (got.threw != expected.threw && Removes(leaves)) {
      return what + ": thrown by one of List and std::list alone";
    }
    if (!got.threw) {
      return what + ": std::list threw where nothing may";
    }
    const throwing::Values after(lists_[t].begin(), lists_[t].end());
    const throwing::Values other_after(lists_[1 - t].begin(),
                                       lists_[1 - t].end());
    const throwing::Start start = throwing::StartOf(
        OperationOf(s.form), {before_x.begin(), before_x.end()},
        {before_y.begin(), before_y.end()}, {&s.values, s.p, s.v});
    if (!throwing::Allowed(leaves, start, s.at, after, other_after, ByKey)) {
      return what + ": left what it must not";
    }
    // Where std::list, fused too, holds the same after a removal (what the
    // standard leaves open), the lists are compared with the models as
    // ever, held iterators too.
    if (Removes(leaves) &&
        throwing::Values(models_[t].begin(), models_[t].end()) == after) {
      return "";
    }
    models_[t].assign(after.begin(), after.end());
    models_[1 - t].assign(other_after.begin(), other_after.end());
    std::vector<Held> ends;
    std::copy_if(held_.begin(), held_.end(), std::back_inserter(ends),
                 [](const Held& held) { return held.end_of >= 0; });
    held_ = ends;
    return "";
  }

  // Whether the step invalidates every iterator into the list it assigns
  // to. An element's cell that both containers kept (both overwrite what
  // they have) is still held and checked; one that either released goes.
  static bool reassigns(const Step& s) {
    return s.op == kAssign || s.op == kCopyAssign ||
           (s.op == kCallerThrows && OperationOf(s.form).overwrites);
  }

  // Stops holding the iterators whose element, or whose ring, the step
  // released, as seen from the cells the Lists and the nodes the models
  // hold now. An element must go from both containers or from neither, but
  // for an assignment.
  std::string observe(const Step& s) {
    if (held_.empty()) return "";
    std::vector<bool> in_list(held_.size(), false);
    std::vector<bool> in_model(held_.size(), false);
    const auto find = [this](const void* cell, std::vector<bool>& found,
                             bool model) {
      for (std::size_t h = 0; h < held_.size(); ++h) {
        const Held& held = held_[h];
        if ((model ? held.model_cell : held.cell) == cell) {
          found[h] = true;
        }
      }
    };
    for (const List& list : lists_) {
      find(ListProbe::sentinel_cell(list), in_list, false);
      for (const void* cell : ListProbe::cells(list)) {
        find(cell, in_list, false);
      }
    }
    for (const Model& model : models_) {
      for (const std::int32_t& e : model) {
        find(&e, in_model, true);
      }
    }
    std::vector<Held> kept;
    for (std::size_t h = 0; h < held_.size(); ++h) {
      const Held& held = held_[h];
      const bool ends = held.end_of >= 0;
      if (in_list[h] && (ends || in_model[h])) {
        kept.push_back(held);
      } else if (!ends && in_list[h] != in_model[h] && !reassigns(s)) {
        return std::string("released a held element from ") +
               (in_list[h] ? "std::list" : "the List") + " alone";
      }
    }
    held_ = kept;
    return "";
  }

  // Moves the held end() iterators along with their rings.
  void follow(const Step& s, int t) {
    for (Held& held : held_) {
      if (held.end_of < 0) {
        continue;
      }
      const bool swaps = s.op == kSwap || s.op == kMoveAssign;
      if (swaps || (s.op == kMoveOut && held.end_of == t)) {
        held.end_of = 1 - held.end_of;
      }
    }
  }

  // Holds an iterator of list t: on the element at s.p, or its end() when
  // s.p is past the last element and the list has a ring.
  void hold(const Step& s, int t) {
    if (held_.size() >= kHeld) {
      return;
    }
    if (s.p < models_[t].size()) {
      const auto it = At(lists_[t], s.p);
      const auto model = At(models_[t], s.p);
      // A cell's value is its first member: the two share an address.
      held_.push_back({it, -1, &*it, &*model});
    } else if (ListProbe::sentinel_cell(lists_[t]) != nullptr) {
      held_.push_back(
          {lists_[t].end(), t, ListProbe::sentinel_cell(lists_[t]), nullptr});
    }
  }

  List lists_[2];
  Model models_[2];
  std::vector<Held> held_;
};

}  // namespace list_model

#endif  // TESTS_LIST_MODEL_HPP_
