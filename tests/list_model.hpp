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
// must still stand where it stood. The random-script tests and the fuzz
// target drive it; it builds as C++17 and as C++20, with or without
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
inline bool ByKey(std::int32_t a, std::int32_t b) { return a / 4 < b / 4; }
inline bool Descending(std::int32_t a, std::int32_t b) { return a > b; }
// Tests of unique(): Near is not transitive, so which element is compared
// shows; Follows is not symmetric, so the order of the two arguments shows.
inline bool Near(std::int32_t a, std::int32_t b) {
  const std::int64_t d = std::int64_t{a} - b;
  return d >= -1 && d <= 1;
}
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
  int form = 0;  // which overload or variant
  std::size_t p = 0;
  std::size_t q = 0;
  std::size_t r = 0;
  std::int32_t v = 0;
  std::int32_t w = 0;
  std::vector<std::int32_t> values;
};

enum Op {
  kPushBack,
  kPushFront,
  kPopBack,
  kPopFront,
  kEmplaceEnd,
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
  kBulk,
  kOperations
};

// What an operation gave back: iterators as positions, counts, values and
// truths, in the order it gave them. The two containers must agree on it.
using Seen = std::vector<std::int64_t>;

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

// The one body of code that applies a step to x and y, for List and for
// std::list alike. `comparisons` counts the calls of the order sort(comp)
// was given.
template <typename L>
Seen Apply(const Step& s, L& x, L& y, std::size_t& comparisons) {
  Seen seen;
  const auto mark = [&seen](std::int64_t value) { seen.push_back(value); };
  const std::int32_t v = s.v;
  switch (s.op) {
    case kPushBack:
    case kPushFront: {
      const bool back = s.op == kPushBack;
      if (s.form == 0) {
        back ? x.push_back(v) : x.push_front(v);
      } else if (s.form == 1 || x.empty()) {
        back ? x.push_back(std::int32_t{v}) : x.push_front(std::int32_t{v});
      } else {
        // An element of the list itself.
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
    case kEmplaceEnd:
      if (s.form == 0) {
        mark(&x.emplace_front(v) == &x.front());
      } else if (s.form == 1) {
        mark(&x.emplace_back(v) == &x.back());
      } else {
        mark(x.emplace_back());
      }
      break;
    case kInsertOne: {
      const auto pos = At(x, s.p);
      if (s.form == 0) {
        mark(Index(x, x.insert(pos, v)));
      } else if (s.form == 1) {
        mark(Index(x, x.insert(pos, std::int32_t{v})));
      } else if (s.form == 2 || x.empty()) {
        mark(Index(x, x.emplace(pos, v)));
      } else {
        mark(Index(x, x.insert(pos, *At(x, s.q))));
      }
      break;
    }
    case kInsertCopies: {
      const auto pos = At(x, s.p);
      const std::int32_t& value = s.form == 0 || x.empty() ? v : x.back();
      mark(Index(x, x.insert(pos, s.q, value)));
      break;
    }
    case kInsertRange: {
      const auto pos = At(x, s.p);
      switch (s.form) {
        case 0:
          mark(Index(x, x.insert(pos, s.values.begin(), s.values.end())));
          break;
        case 1: {
          std::istringstream text(Spaced(s.values));  // a single pass
          mark(Index(x, x.insert(pos, std::istream_iterator<std::int32_t>(text),
                                 std::istream_iterator<std::int32_t>())));
          break;
        }
        case 2:
          mark(Index(x, x.insert(pos, At(y, s.q), At(y, s.r))));
          break;
        case 3:
          // The list's own range, which may hold pos itself.
          mark(Index(x, x.insert(pos, At(x, s.q), At(x, s.r))));
          break;
        default:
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
      if (s.form == 0) {
        x.resize(s.q);
      } else if (s.form == 1 || x.empty()) {
        x.resize(s.q, v);
      } else {
        x.resize(s.q, x.back());
      }
      break;
    case kSpliceAll:
      if (s.form == 0) {
        x.splice(At(x, s.p), y);
      } else {
        x.splice(At(x, s.p), std::move(y));
      }
      break;
    case kSpliceOne: {
      // form: bit 0 from x itself, bit 1 an rvalue list.
      L& from = s.form % 2 == 1 ? x : y;
      if (from.empty()) {
        break;
      }
      const auto it = At(from, s.q);
      if (s.form / 2 == 0) {
        x.splice(At(x, s.p), from, it);
      } else {
        x.splice(At(x, s.p), std::move(from), it);
      }
      break;
    }
    case kSpliceRange: {
      L& from = s.form % 2 == 1 ? x : y;
      const auto first = At(from, s.q);
      const auto last = At(from, s.r);
      if (s.form / 2 == 0) {
        x.splice(At(x, s.p), from, first, last);
      } else {
        x.splice(At(x, s.p), std::move(from), first, last);
      }
      break;
    }
    case kRemove:
      if (s.form == 1 && !x.empty()) {
        // A reference to an element that goes.
        Erased(seen, x, [&] { return x.remove(x.front()); });
      } else if (s.form < 2 || !kFreeErase) {
        Erased(seen, x, [&] { return x.remove(v); });
      } else {
#if defined(__cpp_lib_erase_if)
        // The second compares as a double, as given: equal to no element.
        s.form == 2 ? Erased(seen, x, [&] { return erase(x, v); })
                    : Erased(seen, x, [&] { return erase(x, v + 0.5); });
#endif
      }
      break;
    case kRemoveIf: {
      std::size_t calls = 0;
      const auto below = Count([v](std::int32_t e) { return e < v; }, &calls);
      if (s.form == 1 && !x.empty()) {
        // The predicate refers to an element that goes.
        const std::int32_t& first = x.front();
        const auto same =
            Count([&first](std::int32_t e) { return e == first; }, &calls);
        Erased(seen, x, [&] { return x.remove_if(same); });
      } else if (s.form < 2 || !kFreeErase) {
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
        case 0:
          Erased(seen, x, [&] { return x.unique(); });
          break;
        case 1:
          Erased(seen, x, [&] { return x.unique(Count(Near, &calls)); });
          break;
        case 2:
          Erased(seen, x, [&] { return x.unique(Count(Follows, &calls)); });
          break;
        default: {
          if (x.empty()) {
            break;
          }
          // The predicate refers to an element that may go.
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
        case 0:
          x.sort();
          break;
        case 1:
          x.sort(Count(std::greater<>(), &comparisons));
          break;
        default:
          x.sort(Count(ByKey, &comparisons));
      }
      break;
    case kMerge: {
      // Both sorted by one order first, as merge() requires.
      std::size_t calls = 0;
      const std::size_t n = Length(x) + Length(y);
      switch (s.form) {
        case 0:
        case 1:
          x.sort();
          y.sort();
          s.form == 0 ? x.merge(y) : x.merge(std::move(y));
          break;
        case 2:
          x.sort(std::greater<>());
          y.sort(std::greater<>());
          x.merge(y, Count(std::greater<>(), &calls));
          break;
        case 3:
          x.sort(ByKey);
          y.sort(ByKey);
          x.merge(std::move(y), Count(ByKey, &calls));
          break;
        default:
          x.sort(ByKey);
          x.merge(x, Count(ByKey, &calls));  // nothing to do
      }
      // At most one comparison fewer than there are elements.
      mark(calls <= (n == 0 ? 0 : n - 1));
      break;
    }
    case kReverse:
      x.reverse();
      break;
    case kAssign:
      switch (s.form) {
        case 0:
          x.assign(s.q, v);
          break;
        case 1:
          x.empty() ? x.assign(s.q, v) : x.assign(s.q, x.front());
          break;
        case 2:
          x.assign(s.values.begin(), s.values.end());
          break;
        case 3: {
          std::istringstream text(Spaced(s.values));
          x.assign(std::istream_iterator<std::int32_t>(text),
                   std::istream_iterator<std::int32_t>());
          break;
        }
        case 4:
          x.assign(At(y, s.q), At(y, s.r));
          break;
        case 5:
          x.assign(At(x, s.q), At(x, s.r));  // the list's own range
          break;
        case 6:
          x.assign({v, s.w, v});
          break;
        default:
          x = {v, s.w};
      }
      break;
    case kCopyAssign:
      if (s.form == 0) {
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
      if (s.form == 0) {
        x.swap(y);
      } else if (s.form == 1) {
        swap(x, y);
      } else {
        std::swap(x, y);
      }
      break;
    case kWrite:
      if (x.empty()) {
        break;
      }
      switch (s.form) {
        case 0:
          x.front() = v;
          break;
        case 1:
          x.back() = v;
          break;
        case 2:
          *At(x, s.p) = v;
          break;
        default:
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
#if defined(__cpp_lib_three_way_comparison)
      mark(std::is_lt(x <=> y));
      mark(std::is_eq(x <=> y));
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
#if __cplusplus < 202002L
      // libstdc++'s figure; it doubles in C++20.
      mark(static_cast<std::int64_t>(cx.max_size()));
#endif
      break;
    }
    case kConstruct:
      switch (s.form) {
        case 0:
          x = L(s.q);
          break;
        case 1:
          x = L(s.q, v);
          break;
        case 2:
          x = L(s.values.begin(), s.values.end());
          break;
        case 3:
          x = L{v, s.w};
          break;
        default: {
          L copy(y);
          x.swap(copy);
        }
      }
      break;
    default: {
      // Long enough for sort() to take its other path.
      const std::vector<std::int32_t> run =
          Run(static_cast<std::uint32_t>(v) | 1U, s.q);
      x.insert(x.end(), run.begin(), run.end());
    }
  }
  return seen;
}

class Runner {
 public:
  // Applies the next operation of the script. Returns what was found wrong
  // after it, or nothing.
  std::string step(Script& script) {
    const int t = script.coin() ? 0 : 1;
    const Step s = draw(script, t);
    forget(s, t);
    std::size_t list_comparisons = 0;
    std::size_t model_comparisons = 0;
    const bool was_in_order =
        s.op == kSort && s.form != 0 &&
        InOrder(models_[t], s.form == 1 ? Descending : ByKey);
    const std::size_t n = models_[t].size();
    const Seen got = Apply(s, lists_[t], lists_[1 - t], list_comparisons);
    const Seen expected =
        Apply(s, models_[t], models_[1 - t], model_comparisons);
    follow(s, t);
    if (got != expected) {
      return "operation " + std::to_string(s.op) + " form " +
             std::to_string(s.form) + " gave back other results";
    }
    if (was_in_order && list_comparisons > (n == 0 ? 0 : n - 1)) {
      return "sort(comp) of a list in order made " +
             std::to_string(list_comparisons) + " comparisons";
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
      const auto [i, index] = locate(held.model);
      if (i < 0) {
        return "a held iterator's element is gone from the model";
      }
      if (At(lists_[i], index) != held.it || *held.it != *held.model) {
        return "a held iterator left its element";
      }
    }
    return "";
  }

 private:
  static constexpr std::size_t kLongest = 1500;  // elements in both lists
  static constexpr std::size_t kHeld = 6;

  // An iterator held across steps: on an element, with the model's iterator
  // on the same element, or end() of the ring that list end_of now holds.
  struct Held {
    List::iterator it;
    Model::iterator model;
    int end_of = -1;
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
    s.form = script.byte() % 8;
    s.v = script.value();
    s.w = script.value();
    s.p = script.upto(n);
    switch (s.op) {
      case kInsertOne:
        s.form %= 4;
        s.q = n == 0 ? 0 : script.upto(n - 1);
        break;
      case kInsertCopies:
        s.form %= 2;
        s.q = script.upto(7);
        break;
      case kInsertRange:
        s.form %= 5;
        s.values = script.values(7);
        draw_range(script, s, s.form == 2 ? m : n);
        break;
      case kErase:
        s.p = n == 0 ? 0 : script.upto(n - 1);
        break;
      case kEraseRange:
        draw_range(script, s, n);
        break;
      case kResize:
        s.form %= 3;
        s.q = script.upto(n + 3);
        break;
      case kSpliceOne: {
        s.form %= 4;
        const std::size_t from = s.form % 2 == 1 ? n : m;
        s.q = from == 0 ? 0 : script.upto(from - 1);
        break;
      }
      case kSpliceRange: {
        // The position lies outside the range moved.
        s.form %= 4;
        const bool within = s.form % 2 == 1;
        draw_range(script, s, within ? n : m);
        if (within) {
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
        draw_range(script, s, s.form == 4 ? m : n);
        break;
      case kWrite:
        s.form %= 4;
        s.p = n == 0 ? 0 : script.upto(n - 1);
        break;
      case kConstruct:
        s.form %= 5;
        s.q = script.upto(5);
        s.values = script.values(5);
        break;
      case kMerge:
        s.form %= 5;
        break;
      case kBulk:
        s.q = std::size_t{512} + script.upto(200);
        break;
      default:
        s.form %= 4;
    }
    return s;
  }

  static void draw_range(Script& script, Step& s, std::size_t length) {
    s.q = script.upto(length);
    s.r = s.q + script.upto(length - s.q);
  }

  // Which list holds the model element `m`, and where; -1 if neither.
  [[nodiscard]] std::pair<int, std::size_t> locate(Model::iterator m) const {
    for (int i = 0; i < 2; ++i) {
      std::size_t index = 0;
      for (auto it = models_[i].begin(); it != models_[i].end(); ++it) {
        if (&*it == &*m) {
          return {i, index};
        }
        ++index;
      }
    }
    return {-1, 0};
  }

  // Stops holding the iterators whose element the step erases, and the
  // end() of a ring the step releases.
  void forget(const Step& s, int t) {
    const Model& mx = models_[t];
    const std::size_t n = mx.size();
    std::vector<bool> dies(n, false);
    bool all = false;
    bool others = false;  // all of the other list's elements
    bool end_dies = false;
    const auto each = [&](auto doomed) {
      std::size_t i = 0;
      for (const std::int32_t e : mx) {
        dies[i] = doomed(i, e);
        ++i;
      }
    };
    switch (s.op) {
      case kPopBack:
        each([n](std::size_t i, std::int32_t) { return i + 1 == n; });
        break;
      case kPopFront:
        each([](std::size_t i, std::int32_t) { return i == 0; });
        break;
      case kErase:
        each([&s](std::size_t i, std::int32_t) { return i == s.p; });
        break;
      case kEraseRange:
        each([&s](std::size_t i, std::int32_t) { return s.q <= i && i < s.r; });
        break;
      case kResize:
        each([&s](std::size_t i, std::int32_t) { return i >= s.q; });
        break;
      case kRemove: {
#if defined(__cpp_lib_erase_if)
        if (s.form == 3) {
          break;  // erase(x, v + 0.5) erases nothing
        }
#endif
        const bool front = s.form == 1 && n != 0;
        const std::int32_t value = front ? mx.front() : s.v;
        each([value](std::size_t, std::int32_t e) { return e == value; });
        break;
      }
      case kRemoveIf: {
        const bool front = s.form == 1 && n != 0;
        const std::int32_t first = front ? mx.front() : 0;
        each([&](std::size_t, std::int32_t e) {
          return front ? e == first : e < s.v;
        });
        break;
      }
      case kUnique: {
        if (n == 0) {
          break;
        }
        const std::int32_t last = mx.back();
        const auto same = [&](std::int32_t kept, std::int32_t e) {
          switch (s.form) {
            case 0:
              return kept == e;
            case 1:
              return Near(kept, e);
            case 2:
              return Follows(kept, e);
            default:
              return e == last;
          }
        };
        auto kept = mx.begin();
        std::size_t i = 0;
        for (auto it = mx.begin(); it != mx.end(); ++it, ++i) {
          if (it != kept && same(*kept, *it)) {
            dies[i] = true;
          } else {
            kept = it;
          }
        }
        break;
      }
      case kAssign:
      case kCopyAssign:
      case kClear:
        all = true;
        break;
      case kConstruct:
      case kMoveTemporary:
        all = true;
        end_dies = true;
        break;
      case kMoveAssign:
        all = true;
        break;
      case kMoveOut:
        others = true;
        break;
      default:
        break;
    }
    std::vector<Held> kept;
    for (const Held& held : held_) {
      if (held.end_of >= 0) {
        const bool ring_goes = (held.end_of == t && end_dies) ||
                               (held.end_of == 1 - t && s.op == kMoveOut);
        if (!ring_goes) {
          kept.push_back(held);
        }
        continue;
      }
      const auto [i, index] = locate(held.model);
      const bool goes =
          (i == t && (all || dies[index])) || (i == 1 - t && others);
      if (!goes) {
        kept.push_back(held);
      }
    }
    held_ = kept;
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
      held_.push_back({At(lists_[t], s.p), At(models_[t], s.p)});
    } else if (ListProbe::sentinel_cell(lists_[t]) != nullptr) {
      held_.push_back({lists_[t].end(), models_[t].end(), t});
    }
  }

  List lists_[2];
  Model models_[2];
  std::vector<Held> held_;
};

}  // namespace list_model

#endif  // TESTS_LIST_MODEL_HPP_
