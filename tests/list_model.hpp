// SPDX-License-Identifier: MIT
#ifndef TESTS_LIST_MODEL_HPP_
#define TESTS_LIST_MODEL_HPP_

// Runs a script of operations, read from bytes, on two lists and on two
// std::lists side by side, for any element type and allocator. Each
// operation is one record of kRecords: its name, its named forms, what its
// arguments mean and how they are drawn, how many calls of the caller's
// code it makes, its effects, and one generic body that applies it to
// either pair of containers, so that the two interfaces must match for it
// to compile and the two containers must agree for it to pass: on what
// each step gives back, and after every step on what each list holds.
// Each list must also hold a sound ring; every iterator held across the
// steps must still stand where it stood (which elements die is seen from
// the cells and nodes the containers hold after the step, not foretold;
// where each end() goes is what the operation says of its ring); and
// where the allocator keeps a ledger, each list's allocator is the one
// std::list's propagation gives and its ledger holds exactly the lists'
// cells. Where the caller's code throws (the operations of
// throwing_operations.hpp, and the copies of a throwing::Element), the
// list must hold what the standard, and docs/reference.md where it says
// more, say
// the operation leaves; std::list is held only to the standard. The
// random-script tests and the fuzz target drive the Runner; in C++20 the
// same records run in constant evaluation too (TraceOf). It builds as
// C++17 and as C++20, with or without exceptions.

#include <algorithm>
#include <array>
#if __cplusplus >= 202002L
#include <compare>  // std::is_lt, std::is_eq
#endif
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::strtol
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "list_probe.hpp"
#include "sort_shapes.hpp"
#include "throwing.hpp"
#include "throwing_operations.hpp"
#include <circular_list/list.hpp>
#if defined(__cpp_exceptions)
#include "counting_allocator.hpp"  // throws std::bad_alloc on request
#endif

namespace list_model {

using circular_list::BasicList;
using circular_list::List;
using circular_list::ListProbe;
using Model = std::list<std::int32_t>;
using sort_shapes::Array;
// What a step gave back: iterators as positions, counts, keys of values,
// truths, in the order it gave them. The two containers must agree on it.
using Seen = Array<std::int64_t>;
// The keys of a list's elements, front to back.
using Keys = std::vector<std::int32_t>;

inline constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
inline constexpr std::size_t kNever = throwing::Fuse::kNever;
#if defined(__cpp_exceptions)
inline constexpr bool kExceptions = true;
#else
inline constexpr bool kExceptions = false;
#endif

// The bytes of a script, read one at a time; 0 once they are used up.
class Script {
 public:
  constexpr Script(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  [[nodiscard]] constexpr bool done() const { return at_ >= size_; }
  constexpr std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  constexpr bool coin() { return byte() % 2 == 0; }
  // 0 to n; two bytes where n is past what one byte reaches.
  constexpr std::size_t upto(std::size_t n) {
    std::size_t drawn = byte();
    if (n > 0xFF) {
      drawn = drawn << 8 | byte();
    }
    return drawn % (n + 1);
  }
  // 0 to n values.
  SORT_SHAPES_CONSTEXPR Array<std::int32_t> values(std::size_t n) {
    Array<std::int32_t> drawn;
    for (std::size_t k = upto(n); k != 0; --k) {
      drawn.push_back(value());
    }
    return drawn;
  }
  // Mostly one of seven small values, so that equal elements are common;
  // else any value of the range, a multiple of 2^16 (whose low digits are
  // all zero), or one end of the range.
  constexpr std::int32_t value() {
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

// How the scripts' values become elements of T, and back: an element's key
// is the value it was made of.
template <typename T>
struct Elements {
  static constexpr T make(std::int32_t v) { return static_cast<T>(v); }
  static constexpr std::int32_t key(const T& e) {
    return static_cast<std::int32_t>(e);
  }
};
template <>
struct Elements<std::string> {
  // Too long for a short string's own buffer but for the values -3 to 3,
  // so that strings of both kinds are made, copied and moved.
  static std::string make(std::int32_t v) {
    std::string text = std::to_string(v);
    if (v < -3 || v > 3) {
      text += " and a tail past the short buffer";
    }
    return text;
  }
  static std::int32_t key(const std::string& e) {
    return static_cast<std::int32_t>(std::strtol(e.c_str(), nullptr, 10));
  }
};
template <>
struct Elements<throwing::Element> {
  static throwing::Element make(std::int32_t v) { return {v}; }
  static std::int32_t key(const throwing::Element& e) { return e.key(); }
};
template <typename T>
constexpr std::int32_t Key(const T& e) {
  return Elements<T>::key(e);
}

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
// The same, over elements of any type, by their keys; Downward by T's <.
struct Downward {
  template <typename T>
  constexpr bool operator()(const T& a, const T& b) const {
    return b < a;
  }
};
struct KeyOrder {
  template <typename T>
  constexpr bool operator()(const T& a, const T& b) const {
    return Key(a) / 4 < Key(b) / 4;
  }
};
struct KeysNear {
  template <typename T>
  constexpr bool operator()(const T& a, const T& b) const {
    const std::int64_t d = std::int64_t{Key(a)} - Key(b);
    return d >= -1 && d <= 1;
  }
};
struct KeyFollows {
  template <typename T>
  constexpr bool operator()(const T& kept, const T& next) const {
    const std::int64_t d = std::int64_t{Key(next)} - Key(kept);
    return d == 0 || d == 1;
  }
};

// Wraps a function and counts its calls.
template <typename F>
struct Counted {
  F f;
  std::size_t* calls;
  template <typename... Args>
  constexpr bool operator()(const Args&... args) const {
    ++*calls;
    return f(args...);
  }
};
template <typename F>
constexpr Counted<F> Count(F f, std::size_t* calls) {
  return Counted<F>{f, calls};
}

// The values of an array read once, as from a stream: every copy of the
// iterator reads at one place, which each ++ moves on, so that a list that
// read a value twice would hold other values.
template <typename T>
class Reader {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    constexpr Iterator() = default;
    constexpr explicit Iterator(Reader* reader) : reader_(reader) {}
    constexpr const T& operator*() const { return *reader_->next_; }
    constexpr Iterator& operator++() {
      ++reader_->next_;
      return *this;
    }
    constexpr Iterator operator++(int) {
      const Iterator before = *this;
      ++*this;
      return before;
    }
    friend constexpr bool operator==(const Iterator& a, const Iterator& b) {
      return a.done() == b.done();
    }
    friend constexpr bool operator!=(const Iterator& a, const Iterator& b) {
      return !(a == b);
    }

   private:
    [[nodiscard]] constexpr bool done() const {
      return reader_ == nullptr || reader_->next_ == reader_->end_;
    }
    Reader* reader_ = nullptr;
  };

  constexpr explicit Reader(const Array<T>& values)
      : next_(values.begin()), end_(values.end()) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  constexpr Iterator begin() { return Iterator(this); }
  static constexpr Iterator end() { return Iterator(); }

 private:
  const T* next_;
  const T* end_;
};

template <typename L>
constexpr auto At(L& list, std::size_t index) {
  return std::next(list.begin(), static_cast<std::ptrdiff_t>(index));
}
template <typename L>
constexpr std::int64_t Index(const L& list, typename L::const_iterator it) {
  return std::distance(list.cbegin(), it);
}
template <typename L>
constexpr std::size_t Length(const L& list) {
  return static_cast<std::size_t>(std::distance(list.begin(), list.end()));
}
template <typename L>
Keys KeysIn(const L& list) {
  Keys keys;
  std::transform(list.begin(), list.end(), std::back_inserter(keys),
                 [](const auto& e) { return Key(e); });
  return keys;
}

// Whether the free erase() and erase_if() are there to be called on both
// containers: std::list's come with C++20.
#if defined(__cpp_lib_erase_if)
inline constexpr bool kFreeErase = true;
#else
inline constexpr bool kFreeErase = false;
#endif

// Whether L has <=>: a list has it wherever the compiler does, std::list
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

// Whether the operations of throwing_operations.hpp take lists of L: List
// and std::list<std::int32_t>, and those of throwing::Element (over the
// standard allocator) for the operations whose caller's code is the
// elements' own.
template <typename L>
inline constexpr bool kInTheTable =
    std::is_same_v<L, List> || std::is_same_v<L, Model> ||
    std::is_same_v<L, throwing::ElementList> ||
    std::is_same_v<L, throwing::ElementModel>;

// Whether a list of L can be made without naming its allocator.
template <typename L>
inline constexpr bool kDefaultAllocator =
    std::is_default_constructible_v<typename L::allocator_type>;

// The two lists a step applies to, x (the one drawn) and y (the other),
// and what the step gives back. `home` is the allocator x was made with.
template <typename L>
struct On {
  using T = typename L::value_type;
  using Allocator = typename L::allocator_type;

  L& x;
  L& y;
  Seen& seen;
  // The calls of the order sort(comp) or merge(other, comp) was given.
  std::size_t& comparisons;
  Allocator home;

  constexpr void mark(std::int64_t value) const { seen.push_back(value); }
  constexpr void mark_key(const T& e) const { mark(Key(e)); }
  [[nodiscard]] constexpr T value(std::int32_t v) const {
    return Elements<T>::make(v);
  }
  [[nodiscard]] SORT_SHAPES_CONSTEXPR Array<T> values(
      const Array<std::int32_t>& of) const {
    Array<T> made;
    made.reserve(of.size());
    std::transform(of.begin(), of.end(), std::back_inserter(made),
                   [this](std::int32_t v) { return value(v); });
    return made;
  }
  // A new list of args, made with x's allocator where the allocator has no
  // default.
  template <typename... Args>
  [[nodiscard]] constexpr L make(Args&&... args) const {
    if constexpr (kDefaultAllocator<L>) {
      return L(std::forward<Args>(args)...);
    } else {
      return L(std::forward<Args>(args)..., x.get_allocator());
    }
  }
};

// Records how many elements call() erased, from the length before and
// after: std::list's remove() and unique() give nothing back in C++17.
// Where call() gives a count, it must be that one.
template <typename L, typename Call>
constexpr void Erased(const On<L>& c, const L& list, Call call) {
  const std::size_t before = Length(list);
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    c.mark(static_cast<std::int64_t>(before - Length(list)));
  } else {
    const std::size_t got = call();
    const std::size_t erased = before - Length(list);
    c.mark(got == erased ? static_cast<std::int64_t>(erased) : -1);
  }
}

// A pseudo-random run of values, the same for both containers.
SORT_SHAPES_CONSTEXPR Array<std::int32_t> Run(std::uint32_t state,
                                              std::size_t n) {
  Array<std::int32_t> run(n);
  for (std::int32_t& value : run) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    value = static_cast<std::int32_t>(state);
  }
  return run;
}

// One operation of the script with its arguments, drawn once and applied to
// both pairs of containers alike. Positions and counts are drawn against
// the lists as they are before the operation; what each means is the
// operation's to say (Meanings).
struct Step {
  int op = 0;
  int form = 0;  // which overload or variant: one of the op's forms
  std::size_t p = 0;
  std::size_t q = 0;
  std::size_t r = 0;
  std::int32_t v = 0;
  std::int32_t w = 0;
  Array<std::int32_t> values;
  std::size_t at = kNever;  // the call of the caller's code that throws
};

// The lengths of the lists a step is drawn against: x's and y's.
struct Sizes {
  std::size_t n;
  std::size_t m;
};

// What an operation does besides what the two containers are compared on,
// and how the runner treats it; an operation's flags and those of its
// form apply together.
enum Flag : unsigned {
  // Held iterators, and where each ring goes. An element that one
  // container keeps and the other releases is an error but where the
  // operation overwrites x's values (kReassigns).
  kReassigns = 1U << 0,
  kSwapsRings = 1U << 1,       // x's ring goes to y, y's to x
  kMoveAssignsY = 1U << 2,     // x = std::move(y)
  kMoveAssignsCopy = 1U << 3,  // x = a copy of y, moved in
  kDropsRing = 1U << 4,        // x's ring goes, whatever the allocators
  kMoveAssignsHome = 1U << 5,  // x = a list of x's first allocator
  kCopyAssignsY = 1U << 6,     // x = y
  kMovesOut = 1U << 7,         // y = a list that took x's ring
  kMovesOutToY = 1U << 8,      // the same, made with y's allocator
  kMayDropRing = 1U << 21,     // x's ring may go, or stay
  // Where the allocators must allow it: cells move between x and y
  // (where their allocators are equal), or the lists are swapped (where
  // they are equal or propagate on swap). Else the step is left out, by
  // both containers alike.
  kSharesCells = 1U << 9,
  kSwaps = 1U << 10,
  // What the runner does around the step.
  kHolds = 1U << 11,           // holds an iterator of x after it
  kPrints = 1U << 12,          // checks what print() writes after it
  kCountsDownward = 1U << 13,  // n - 1 comparisons on a list in order
  kCountsByKey = 1U << 14,     // the same, by KeyOrder
  kCountsMerge = 1U << 15,     // at most n + m - 1 comparisons
  kShrinks = 1U << 16,         // drawn when the lists are too long
  kRare = 1U << 17,            // drawn one time in four it comes up
  // Where it runs: not in constant evaluation; with List and
  // std::list<std::int32_t> alone (throwing_operations.hpp's).
  kRunTimeOnly = 1U << 18,
  kCallerThrows = 1U << 19,
  // Where a copy of an element throws, the list keeps its length, with
  // some new values first (throwing::Leaves::kNewPrefix); else it is as it
  // was.
  kKeepsLengthWhenCopiesThrow = 1U << 20,
};

// A form of an operation: its name, and its flags.
struct Form {
  const char* name = nullptr;
  unsigned flags = 0;
};

// The forms of an operation, named in a list, or, for the operations of
// throwing_operations.hpp, read from its table at run time. An operation
// of one form names none.
class Forms {
 public:
  static constexpr int kMost = 8;

  constexpr Forms() = default;
  constexpr Forms(std::initializer_list<Form> forms) {
    for (const Form& form : forms) {
      forms_[count_++] = form;
    }
  }
  constexpr Forms(int (*count)(), Form (*form)(int))
      : count_of_(count), at_(form) {}

  [[nodiscard]] constexpr int size() const {
    return count_of_ != nullptr ? count_of_() : count_ == 0 ? 1 : count_;
  }
  [[nodiscard]] constexpr Form at(int form) const {
    return at_ != nullptr ? at_(form) : forms_[form];
  }

 private:
  Form forms_[kMost] = {};
  int count_ = 0;
  int (*count_of_)() = nullptr;
  Form (*at_)(int) = nullptr;
};

// What the arguments of a step mean to an operation; null where it takes
// none.
struct Meanings {
  const char* p = nullptr;
  const char* q = nullptr;
  const char* r = nullptr;
  const char* v = nullptr;
  const char* w = nullptr;
  const char* values = nullptr;
};

constexpr void DrawNothing(Script& /*script*/, Step& /*s*/, Sizes /*sizes*/) {}
constexpr std::size_t NoCalls(const Step& /*s*/, Sizes /*sizes*/) { return 0; }
// A range [q, r) of a list of `length` elements.
constexpr void DrawRange(Script& script, Step& s, std::size_t length) {
  s.q = script.upto(length);
  s.r = s.q + script.upto(length - s.q);
}
// An element of a list of n, if it has one.
constexpr std::size_t ElementOf(Script& script, std::size_t n) {
  return n == 0 ? 0 : script.upto(n - 1);
}

// Everything about an operation but how it applies.
struct Info {
  const char* name;
  Forms forms;
  Meanings args;
  // Draws what the step needs beyond its form, v, w and p (a position in
  // x), which every step draws first.
  void (*draw)(Script&, Step&, Sizes) = DrawNothing;
  // How many calls of the caller's code it makes, about: for the
  // operations of throwing_operations.hpp, its iterators' and functions'
  // calls; else the copies of elements it makes (where a copy is a call
  // of the caller's, a throwing::Element's).
  std::size_t (*calls)(const Step&, Sizes) = NoCalls;
  unsigned flags = 0;
  // Its share of the draws.
  int weight = 1;
  // For kKeepsLengthWhenCopiesThrow: the keys it writes to x, given what x
  // and y hold before it.
  void (*puts)(const Step&, const Keys& x, const Keys& y, Keys& put) = nullptr;
};

// An operation: what it is, and its one body, which applies a step to an
// On<L> of List and of std::list alike.
template <typename Apply>
struct Record : Info {
  Apply apply;
};
template <typename Apply>
Record(Info, Apply) -> Record<Apply>;

// The forms of the operations of throwing_operations.hpp.
inline const throwing::Operation& OperationOf(int form) {
  return throwing::Operations()[static_cast<std::size_t>(form)];
}
inline int CallerThrowsCount() {
  return static_cast<int>(throwing::Operations().size());
}
inline Form CallerThrowsForm(int form) {
  const throwing::Operation& op = OperationOf(form);
  // A construction moves a list in, whose ring x's goes to.
  return {op.name, kMayDropRing | (op.overwrites ? unsigned{kReassigns} : 0U)};
}
// Whether what `leaves` allows depends on when a removal's predicate threw.
inline bool Removes(throwing::Leaves leaves) {
  return leaves == throwing::Leaves::kRemovedSoFar ||
         leaves == throwing::Leaves::kUniqueSoFar;
}

// The bodies shared by two operations.
template <bool kBack, typename L>
constexpr void Push(On<L>& c, const Step& s) {
  L& x = c.x;
  const auto push = [&x](auto&& value) {
    if constexpr (kBack) {
      x.push_back(std::forward<decltype(value)>(value));
    } else {
      x.push_front(std::forward<decltype(value)>(value));
    }
  };
  if (s.form == 0) {
    const typename L::value_type value = c.value(s.v);
    push(value);
  } else if (s.form == 1 || x.empty()) {
    push(c.value(s.v));
  } else {
    push(kBack ? x.front() : x.back());
  }
}
constexpr std::size_t PushCalls(const Step& s, Sizes sizes) {
  return s.form == 0 || (s.form == 2 && sizes.n > 0) ? 1 : 0;
}
// What an element is emplaced from: the int, where T is made of one, else
// a T.
template <typename L>
constexpr auto EmplacedOf(const On<L>& c, std::int32_t v) {
  if constexpr (std::is_constructible_v<typename L::value_type, std::int32_t>) {
    static_cast<void>(c);
    return v;
  } else {
    return c.value(v);
  }
}
// kSpliceOne and kSpliceRange: from which list, given as which kind of
// value.
constexpr Form kSpliceForms[] = {{"from the other", kSharesCells},
                                 {"from its own"},
                                 {"from the other as an rvalue", kSharesCells},
                                 {"from its own as an rvalue"}};
constexpr bool SplicesOwn(int form) { return form == 1 || form == 3; }

// The operations, in the order a script's byte draws them.
inline constexpr auto kRecords = std::make_tuple(
    Record{Info{"push_back",
                {{"a value"}, {"a temporary"}, {"its own front"}},
                {nullptr, nullptr, nullptr, "value"},
                DrawNothing,
                PushCalls},
           [](auto& c, const Step& s) { Push<true>(c, s); }},
    Record{Info{"push_front",
                {{"a value"}, {"a temporary"}, {"its own back"}},
                {nullptr, nullptr, nullptr, "value"},
                DrawNothing,
                PushCalls},
           [](auto& c, const Step& s) { Push<false>(c, s); }},
    Record{Info{"pop_back", {}, {}},
           [](auto& c, const Step&) {
             if (!c.x.empty()) {
               c.x.pop_back();
             }
           }},
    Record{Info{"pop_front", {}, {}},
           [](auto& c, const Step&) {
             if (!c.x.empty()) {
               c.x.pop_front();
             }
           }},
    Record{Info{"emplace_front or emplace_back",
                {{"emplace_front"}, {"emplace_back"}, {"emplace_back()"}},
                {nullptr, nullptr, nullptr, "made of"}},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             const auto arg = [&c, &s] { return EmplacedOf(c, s.v); };
             if (s.form == 0) {
               c.mark(&x.emplace_front(arg()) == &x.front());
             } else if (s.form == 1) {
               c.mark(&x.emplace_back(arg()) == &x.back());
             } else {
               c.mark_key(x.emplace_back());
             }
           }},
    Record{Info{"insert one",
                {{"a value"},
                 {"a temporary"},
                 {"emplaced"},
                 {"its own element"}},
                {"position", "its element at", nullptr, "value"},
                [](Script& script, Step& s, Sizes z) {
                  s.q = ElementOf(script, z.n);
                },
                [](const Step& s, Sizes z) -> std::size_t {
                  return s.form == 0 || (s.form == 3 && z.n > 0) ? 1 : 0;
                }},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             const auto pos = At(x, s.p);
             if (s.form == 0) {
               const auto value = c.value(s.v);
               c.mark(Index(x, x.insert(pos, value)));
             } else if (s.form == 1) {
               c.mark(Index(x, x.insert(pos, c.value(s.v))));
             } else if (s.form == 2 || x.empty()) {
               c.mark(Index(x, x.emplace(pos, c.value(s.v))));
             } else {
               c.mark(Index(x, x.insert(pos, *At(x, s.q))));
             }
           }},
    Record{Info{"insert copies",
                {{"of a value"}, {"of its own back"}},
                {"position", "count", nullptr, "value"},
                [](Script& script, Step& s, Sizes) { s.q = script.upto(7); },
                [](const Step& s, Sizes) { return s.q; },
                0,
                4},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             const auto pos = At(x, s.p);
             const auto value = c.value(s.v);
             const auto& copied = s.form == 0 || x.empty() ? value : x.back();
             c.mark(Index(x, x.insert(pos, s.q, copied)));
           }},
    Record{Info{"insert a range",
                {{"forward"},
                 {"single-pass"},
                 {"of the other's"},
                 {"of its own, which may hold the position"},
                 {"braced"}},
                {"position", "the range's first", "the range's end",
                 "braced first", "braced second", "values"},
                [](Script& script, Step& s, Sizes z) {
                  s.values = script.values(7);
                  DrawRange(script, s, s.form == 2 ? z.m : z.n);
                },
                [](const Step& s, Sizes) -> std::size_t {
                  return s.form < 2 ? s.values.size()
                         : s.form < 4 ? s.r - s.q
                                      : 4;
                },
                0,
                4},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             auto& y = c.y;
             const auto pos = At(x, s.p);
             if (s.form < 2) {
               const auto values = c.values(s.values);
               if (s.form == 0) {
                 c.mark(Index(x, x.insert(pos, values.begin(), values.end())));
               } else {
                 Reader reader(values);
                 c.mark(Index(x, x.insert(pos, reader.begin(), reader.end())));
               }
             } else if (s.form == 2) {
               c.mark(Index(x, x.insert(pos, At(y, s.q), At(y, s.r))));
             } else if (s.form == 3) {
               c.mark(Index(x, x.insert(pos, At(x, s.q), At(x, s.r))));
             } else {
               c.mark(Index(x, x.insert(pos, {c.value(s.v), c.value(s.w)})));
             }
           }},
    Record{Info{"erase",
                {},
                {"the element at"},
                [](Script& script, Step& s, Sizes z) {
                  s.p = ElementOf(script, z.n);
                }},
           [](auto& c, const Step& s) {
             if (!c.x.empty()) {
               c.mark(Index(c.x, c.x.erase(At(c.x, s.p))));
             }
           }},
    Record{Info{"erase a range",
                {},
                {nullptr, "first", "end"},
                [](Script& script, Step& s, Sizes z) {
                  DrawRange(script, s, z.n);
                },
                NoCalls,
                kShrinks},
           [](auto& c, const Step& s) {
             c.mark(Index(c.x, c.x.erase(At(c.x, s.q), At(c.x, s.r))));
           }},
    Record{Info{"clear", {}, {}}, [](auto& c, const Step&) { c.x.clear(); }},
    Record{Info{"resize",
                {{"to value-initialised values"},
                 {"to copies of a value"},
                 {"to copies of its own back"}},
                {nullptr, "length", nullptr, "value"},
                [](Script& script, Step& s, Sizes z) {
                  s.q = script.upto(z.n + 3);
                },
                [](const Step& s, Sizes z) -> std::size_t {
                  return s.form == 0 || s.q <= z.n ? 0 : s.q - z.n;
                }},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             if (s.form == 0) {
               x.resize(s.q);
             } else if (s.form == 1 || x.empty()) {
               x.resize(s.q, c.value(s.v));
             } else {
               x.resize(s.q, x.back());
             }
           }},
    Record{Info{"splice all",
                {{"of an lvalue"}, {"of an rvalue"}},
                {"position"},
                DrawNothing,
                NoCalls,
                kSharesCells},
           [](auto& c, const Step& s) {
             if (s.form == 0) {
               c.x.splice(At(c.x, s.p), c.y);
             } else {
               c.x.splice(At(c.x, s.p), std::move(c.y));
             }
           }},
    Record{Info{"splice one",
                {kSpliceForms[0], kSpliceForms[1], kSpliceForms[2],
                 kSpliceForms[3]},
                {"position", "the element at"},
                [](Script& script, Step& s, Sizes z) {
                  s.q = ElementOf(script, SplicesOwn(s.form) ? z.n : z.m);
                }},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             auto& from = SplicesOwn(s.form) ? c.x : c.y;
             if (from.empty()) {
               return;
             }
             const auto it = At(from, s.q);
             if (s.form < 2) {
               x.splice(At(x, s.p), from, it);
             } else {
               x.splice(At(x, s.p), std::move(from), it);
             }
           }},
    Record{Info{"splice a range",
                {kSpliceForms[0], kSpliceForms[1], kSpliceForms[2],
                 kSpliceForms[3]},
                {"position", "the range's first", "the range's end"},
                [](Script& script, Step& s, Sizes z) {
                  // The position lies outside the range moved.
                  const bool own = SplicesOwn(s.form);
                  DrawRange(script, s, own ? z.n : z.m);
                  if (own) {
                    s.p = script.upto(z.n - (s.r - s.q));
                    if (s.p >= s.q) {
                      s.p += s.r - s.q;
                    }
                  }
                }},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             auto& from = SplicesOwn(s.form) ? c.x : c.y;
             const auto first = At(from, s.q);
             const auto last = At(from, s.r);
             if (s.form < 2) {
               x.splice(At(x, s.p), from, first, last);
             } else {
               x.splice(At(x, s.p), std::move(from), first, last);
             }
           }},
    Record{Info{"remove",
                {{"a value"},
                 {"its own front, which goes"},
                 {"erase(list, value)"},
                 {"erase(list, value + 0.5), compared as a double"}},
                {nullptr, nullptr, nullptr, "value"}},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             using T = typename std::decay_t<decltype(x)>::value_type;
             const T value = c.value(s.v);
             if (s.form == 1 && !x.empty()) {
               Erased(c, x, [&] { return x.remove(x.front()); });
             } else if (s.form < 2 || !kFreeErase) {
               Erased(c, x, [&] { return x.remove(value); });
             } else {
#if defined(__cpp_lib_erase_if)
               if constexpr (std::is_arithmetic_v<T>) {
                 s.form == 2 ? Erased(c, x, [&] { return erase(x, value); })
                             : Erased(c, x, [&] { return erase(x, s.v + 0.5); });
               } else {
                 Erased(c, x, [&] { return erase(x, value); });
               }
#endif
             }
           }},
    Record{Info{"remove_if",
                {{"below a value"},
                 {"equal to its own front, which goes"},
                 {"erase_if(list, below a value)"}},
                {nullptr, nullptr, nullptr, "value"}},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             using T = typename std::decay_t<decltype(x)>::value_type;
             std::size_t calls = 0;
             const T value = c.value(s.v);
             const auto below =
                 Count([&value](const T& e) { return e < value; }, &calls);
             if (s.form == 1 && !x.empty()) {
               const T& first = x.front();
               const auto same =
                   Count([&first](const T& e) { return e == first; }, &calls);
               Erased(c, x, [&] { return x.remove_if(same); });
             } else if (s.form != 2 || !kFreeErase) {
               Erased(c, x, [&] { return x.remove_if(below); });
             } else {
#if defined(__cpp_lib_erase_if)
               Erased(c, x, [&] { return erase_if(x, below); });
#endif
             }
             c.mark(static_cast<std::int64_t>(calls));  // once an element
           }},
    Record{Info{"unique",
                {{"by =="},
                 {"by Near, which is not transitive"},
                 {"by Follows, which is not symmetric"},
                 {"equal to its own back, which may go"}},
                {}},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             using T = typename std::decay_t<decltype(x)>::value_type;
             std::size_t calls = 0;
             if (s.form == 0) {
               Erased(c, x, [&] { return x.unique(); });
             } else if (s.form == 1) {
               Erased(c, x, [&] { return x.unique(Count(KeysNear(), &calls)); });
             } else if (s.form == 2) {
               Erased(c, x,
                      [&] { return x.unique(Count(KeyFollows(), &calls)); });
             } else if (!x.empty()) {
               const T& last = x.back();
               const auto same = [&last](const T&, const T& e) {
                 return e == last;
               };
               Erased(c, x, [&] { return x.unique(Count(same, &calls)); });
             }
             c.mark(static_cast<std::int64_t>(calls));  // once a pair
           }},
    Record{Info{"sort",
                {{"sort()"},
                 {"by Downward", kCountsDownward},
                 {"by KeyOrder", kCountsByKey}},
                {}},
           [](auto& c, const Step& s) {
             if (s.form == 0) {
               c.x.sort();
             } else if (s.form == 1) {
               c.x.sort(Count(Downward(), &c.comparisons));
             } else {
               c.x.sort(Count(KeyOrder(), &c.comparisons));
             }
           }},
    Record{Info{"merge",
                {{"an lvalue", kSharesCells},
                 {"an rvalue", kSharesCells},
                 {"by Downward", kSharesCells},
                 {"an rvalue by KeyOrder", kSharesCells},
                 {"itself"}},
                {},
                DrawNothing,
                NoCalls,
                kCountsMerge},
           [](auto& c, const Step& s) {
             // Both sorted by one order first, as merge() requires.
             auto& x = c.x;
             auto& y = c.y;
             if (s.form < 2) {
               x.sort();
               y.sort();
               s.form == 0 ? x.merge(y) : x.merge(std::move(y));
             } else if (s.form == 2) {
               x.sort(Downward());
               y.sort(Downward());
               x.merge(y, Count(Downward(), &c.comparisons));
             } else if (s.form == 3) {
               x.sort(KeyOrder());
               y.sort(KeyOrder());
               x.merge(std::move(y), Count(KeyOrder(), &c.comparisons));
             } else {
               x.sort(KeyOrder());
               x.merge(x, Count(KeyOrder(), &c.comparisons));  // does nothing
             }
           }},
    Record{Info{"reverse", {}, {}}, [](auto& c, const Step&) { c.x.reverse(); }},
    Record{
        Info{"assign",
             {{"copies of a value"},
              {"copies of its own front"},
              {"a forward range"},
              {"a single-pass range"},
              {"a range of the other's"},
              {"a range of its own"},
              {"braced"},
              {"by = braced"}},
             {"count", "the range's first", "the range's end", "value",
              "braced second", "values"},
             [](Script& script, Step& s, Sizes z) {
               s.values = script.values(z.n + 2);
               s.p = script.upto(z.n + 2);
               DrawRange(script, s, s.form == 4 ? z.m : z.n);
             },
             [](const Step& s, Sizes) -> std::size_t {
               switch (s.form) {
                 case 0:
                 case 1:
                   return s.p;
                 case 2:
                 case 3:
                   return s.values.size();
                 case 4:
                 case 5:
                   return s.r - s.q;
                 default:
                   return 6;
               }
             },
             kReassigns | kKeepsLengthWhenCopiesThrow,
             1,
             [](const Step& s, const Keys& x, const Keys& y, Keys& put) {
               const auto range = [&put, &s](const Keys& of) {
                 put.assign(of.begin() + static_cast<std::ptrdiff_t>(s.q),
                            of.begin() + static_cast<std::ptrdiff_t>(s.r));
               };
               switch (s.form) {
                 case 0:
                 case 1:
                   put.assign(s.p, s.form == 0 || x.empty() ? s.v : x.front());
                   break;
                 case 2:
                 case 3:
                   put.assign(s.values.begin(), s.values.end());
                   break;
                 case 4:
                   range(y);
                   break;
                 case 5:
                   range(x);
                   break;
                 case 6:
                   put = {s.v, s.w, s.v};
                   break;
                 default:
                   put = {s.v, s.w};
               }
             }},
        [](auto& c, const Step& s) {
          auto& x = c.x;
          auto& y = c.y;
          using T = typename std::decay_t<decltype(x)>::value_type;
          const T value = c.value(s.v);
          switch (s.form) {
            case 0:
              x.assign(s.p, value);
              break;
            case 1:
              x.empty() ? x.assign(s.p, value) : x.assign(s.p, x.front());
              break;
            case 2:
            case 3: {
              const auto values = c.values(s.values);
              if (s.form == 2) {
                x.assign(values.begin(), values.end());
              } else {
                Reader reader(values);
                x.assign(reader.begin(), reader.end());
              }
              break;
            }
            case 4:
              x.assign(At(y, s.q), At(y, s.r));
              break;
            case 5:
              x.assign(At(x, s.q), At(x, s.r));
              break;
            case 6:
              x.assign({value, c.value(s.w), value});
              break;
            default:
              x = {value, c.value(s.w)};
          }
        }},
    Record{Info{"copy assign",
                {{"the other", kReassigns | kCopyAssignsY |
                                   kKeepsLengthWhenCopiesThrow},
                 {"itself"}},
                {},
                DrawNothing,
                [](const Step& s, Sizes z) { return s.form == 0 ? z.m : 0; },
                0,
                1,
                [](const Step&, const Keys&, const Keys& y, Keys& put) {
                  put = y;
                }},
           [](auto& c, const Step& s) {
             if (s.form == 0) {
               c.x = c.y;
             } else {
               const auto& same = c.x;
               // cppcheck-suppress selfAssignment ; a list to itself
               c.x = same;
             }
           }},
    Record{Info{"move a copy of the other in",
                {},
                {},
                DrawNothing,
                [](const Step&, Sizes z) { return z.m; },
                kMoveAssignsCopy},
           [](auto& c, const Step&) {
             using L = std::decay_t<decltype(c.x)>;
             c.x = L(c.y);
           }},
    Record{Info{"move assign", {}, {}, DrawNothing, NoCalls, kMoveAssignsY},
           [](auto& c, const Step&) {
             c.x = std::move(c.y);
             // What a moved-from std::list holds is unspecified: both are
             // cleared.
             c.y.clear();  // NOLINT(bugprone-use-after-move)
           }},
    Record{Info{"move out",
                {{"to the other", kMovesOut},
                 {"to the other, made with its allocator", kMovesOutToY}},
                {}},
           [](auto& c, const Step& s) {
             using L = std::decay_t<decltype(c.x)>;
             if (s.form == 0) {
               L taken(std::move(c.x));
               c.y = std::move(taken);
             } else {
               L taken(std::move(c.x), c.y.get_allocator());
               c.y = std::move(taken);
             }
             c.x.clear();  // NOLINT(bugprone-use-after-move): as above
           }},
    Record{Info{"swap",
                {{"member"}, {"free"}, {"std::swap"}},
                {},
                DrawNothing,
                NoCalls,
                kSwapsRings | kSwaps},
           [](auto& c, const Step& s) {
             if (s.form == 0) {
               c.x.swap(c.y);
             } else if (s.form == 1) {
               swap(c.x, c.y);
             } else {
               std::swap(c.x, c.y);
             }
           }},
    Record{Info{"write",
                {{"front()"}, {"back()"}, {"an element"}, {"a reverse one"}},
                {"the element at", nullptr, nullptr, "value"},
                [](Script& script, Step& s, Sizes z) {
                  s.p = ElementOf(script, z.n);
                },
                [](const Step&, Sizes) -> std::size_t { return 1; }},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             if (x.empty()) {
               return;
             }
             const auto value = c.value(s.v);
             if (s.form == 0) {
               x.front() = value;
             } else if (s.form == 1) {
               x.back() = value;
             } else if (s.form == 2) {
               *At(x, s.p) = value;
             } else {
               *std::next(x.rbegin(), static_cast<std::ptrdiff_t>(s.p)) = value;
             }
           }},
    Record{Info{"hold an iterator",
                {},
                {"the element at, or end() past them"},
                DrawNothing,
                NoCalls,
                kHolds,
                3},
           [](auto&, const Step&) {}},
    Record{Info{"compare", {}, {}},
           [](auto& c, const Step&) {
             const auto& x = c.x;
             const auto& y = c.y;
             c.mark(x == y);
             c.mark(x != y);
             c.mark(x < y);
             c.mark(x <= y);
             c.mark(x > y);
             c.mark(x >= y);
#if defined(CIRCULAR_LIST_TESTS_THREE_WAY)
             // Where a library's std::list has no <=>, a list's is held to
             // what its < and == give.
             if constexpr (kThreeWay<std::decay_t<decltype(x)>>) {
               c.mark(std::is_lt(x <=> y));
               c.mark(std::is_eq(x <=> y));
             } else {
               c.mark(x < y);
               c.mark(x == y);
             }
#endif
           }},
    Record{Info{"read", {}, {}, DrawNothing, NoCalls, kPrints},
           [](auto& c, const Step&) {
             auto& x = c.x;
             const auto& cx = x;
             if (!cx.empty()) {
               c.mark_key(cx.front());
               c.mark_key(cx.back());
               c.mark_key(x.front());
               c.mark_key(x.back());
             }
             c.mark(std::distance(cx.cbegin(), cx.cend()));
             // Backwards, writable and read-only.
             for (auto it = x.rbegin(); it != x.rend(); ++it) {
               c.mark_key(*it);
             }
             for (auto it = cx.crbegin(); it != cx.crend(); ++it) {
               c.mark_key(*it);
             }
             c.mark(std::equal(cx.rbegin(), cx.rend(), x.crbegin(), x.crend()));
             c.mark(cx.empty());
           }},
    Record{Info{"construct and move in",
                {{"value-initialised values", kDropsRing},
                 {"copies of a value", kDropsRing},
                 {"a range", kDropsRing},
                 {"braced", kDropsRing},
                 {"a copy of the other, swapped in", kDropsRing},
                 {"a copy of the other with its allocator", kDropsRing}},
                {nullptr, "count", nullptr, "value", "braced second",
                 "values"},
                [](Script& script, Step& s, Sizes) {
                  s.q = script.upto(5);
                  s.values = script.values(5);
                },
                [](const Step& s, Sizes z) -> std::size_t {
                  return s.form == 1   ? s.q
                         : s.form == 2 ? s.values.size()
                         : s.form == 3 ? 4
                         : s.form > 3  ? z.m
                                       : 0;
                }},
           [](auto& c, const Step& s) {
             auto& x = c.x;
             using L = std::decay_t<decltype(x)>;
             switch (s.form) {
               case 0:
                 x = c.make(s.q);
                 break;
               case 1:
                 x = c.make(s.q, c.value(s.v));
                 break;
               case 2: {
                 const auto values = c.values(s.values);
                 x = c.make(values.begin(), values.end());
                 break;
               }
               case 3:
                 if constexpr (kDefaultAllocator<L>) {
                   x = L{c.value(s.v), c.value(s.w)};
                 } else {
                   x = L({c.value(s.v), c.value(s.w)}, x.get_allocator());
                 }
                 break;
               case 4: {
                 // The plain copy where the two may be swapped.
                 using Traits = std::allocator_traits<typename L::allocator_type>;
                 if (Traits::propagate_on_container_swap::value ||
                     x.get_allocator() == c.y.get_allocator()) {
                   L copy(c.y);
                   x.swap(copy);
                 } else {
                   L copy(c.y, x.get_allocator());
                   x.swap(copy);
                 }
                 break;
               }
               default:
                 x = L(c.y, x.get_allocator());
             }
           }},
    Record{Info{"move in an empty list of its first allocator",
                {},
                {},
                DrawNothing,
                NoCalls,
                kMoveAssignsHome},
           [](auto& c, const Step&) {
             using L = std::decay_t<decltype(c.x)>;
             c.x = L(c.home);
           }},
    Record{Info{"the caller's code throws",
                Forms(CallerThrowsCount, CallerThrowsForm),
                {"position", nullptr, nullptr, "value", nullptr, "values"},
                [](Script& script, Step& s, Sizes z) {
                  // Ranges to insert short; what assign() puts about as
                  // long as the list.
                  const throwing::Operation& op = OperationOf(s.form);
                  const bool inserts =
                      op.leaves == throwing::Leaves::kUnchanged && !op.overwrites;
                  s.values = script.values(inserts ? 7 : z.n + 2);
                },
                [](const Step& s, Sizes z) {
                  // About the calls the operation makes: it throws at each
                  // of them, and at one past them, completes.
                  // An iterator's * ++ != and a conversion for each value,
                  // or the elements' copies and comparisons.
                  std::size_t calls =
                      std::max(4 * s.values.size(), z.n + z.m) + 2;
                  switch (OperationOf(s.form).leaves) {
                    case throwing::Leaves::kRemovedSoFar:
                    case throwing::Leaves::kUniqueSoFar:
                      calls = z.n;
                      break;
                    case throwing::Leaves::kMergedFront:
                      calls = z.n + z.m;
                      break;
                    case throwing::Leaves::kPermutation:
                      for (std::size_t left = z.n; left > 1; left /= 2) {
                        calls += z.n;
                      }
                      break;
                    default:
                      break;
                  }
                  return calls;
                },
                kRunTimeOnly | kCallerThrows},
           [](auto& c, const Step& s) {
             using L = std::decay_t<decltype(c.x)>;
             if constexpr (kInTheTable<L>) {
               throwing::Fuse fuse(s.at);
               const throwing::Values put(s.values.begin(), s.values.end());
               c.mark(throwing::Apply(OperationOf(s.form), c.x, c.y, fuse,
                                      {&put, s.p, s.v}));
             }
           }},
    Record{Info{"insert many, in a shape of sort_shapes.hpp",
                {},
                {nullptr, "count", "shape", "seed"},
                [](Script& script, Step& s, Sizes) {
                  // Long enough for sort() to take its other ways.
                  s.q = std::size_t{512} + script.upto(200);
                  s.r = script.upto(std::size(sort_shapes::kShapes) - 1);
                },
                [](const Step& s, Sizes) { return s.q; },
                kRare},
           [](auto& c, const Step& s) {
             Array<std::int32_t> run =
                 Run(static_cast<std::uint32_t>(s.v) | 1U, s.q);
             sort_shapes::make(sort_shapes::kShapes[s.r].shape, run);
             const auto values = c.values(run);
             c.x.insert(c.x.end(), values.begin(), values.end());
           }});

inline constexpr int kOperations =
    static_cast<int>(std::tuple_size_v<decltype(kRecords)>);

template <std::size_t... I>
constexpr std::array<Info, sizeof...(I)> InfosOf(
    std::index_sequence<I...> /*records*/) {
  return {{static_cast<const Info&>(std::get<I>(kRecords))...}};
}
// Every operation's Info, by its number.
inline constexpr std::array<Info, kOperations> kInfos =
    InfosOf(std::make_index_sequence<kOperations>());

// The first operation with `flag`.
constexpr int OperationWith(unsigned flag) {
  for (int op = 0; op < kOperations; ++op) {
    if ((kInfos[static_cast<std::size_t>(op)].flags & flag) != 0) {
      return op;
    }
  }
  return -1;
}
inline constexpr int kHold = OperationWith(kHolds);
inline constexpr int kShrink = OperationWith(kShrinks);
static_assert(kHold >= 0 && kShrink >= 0);

constexpr int TotalWeight() {
  int total = 0;
  for (const Info& info : kInfos) {
    // cppcheck-suppress useStlAlgorithm ; std::accumulate is not constexpr in
    // C++17
    total += info.weight;
  }
  return total;
}

constexpr const Info& InfoOf(int op) {
  return kInfos[static_cast<std::size_t>(op)];
}
// The flags of a step: its operation's and its form's.
inline unsigned FlagsOf(const Step& s) {
  const Info& info = InfoOf(s.op);
  return info.flags | info.forms.at(s.form).flags;
}

template <typename F, std::size_t... I>
constexpr void VisitRecord(int op, F& f, std::index_sequence<I...> /*all*/) {
  ((op == static_cast<int>(I) ? f(std::get<I>(kRecords)) : void()), ...);
}
// Applies step s to c's lists, by its operation's record.
template <typename L>
constexpr void ApplyStep(On<L>& c, const Step& s) {
  auto apply = [&c, &s](const auto& record) { record.apply(c, s); };
  VisitRecord(s.op, apply, std::make_index_sequence<kOperations>());
}

// What a script may draw.
struct Draws {
  std::size_t longest = 1500;  // elements in both lists, past which they shrink
  bool constant = false;       // only what runs in constant evaluation
  bool table = false;          // throwing_operations.hpp's operations too
  bool copies_call = false;    // copies of elements are calls of the caller's
};

// Draws the next operation and its arguments for lists of sizes.n and
// sizes.m elements.
SORT_SHAPES_CONSTEXPR Step DrawStep(Script& script, Sizes sizes,
                                    const Draws& how) {
  Step s;
  int drawn = script.byte() % TotalWeight();
  while (drawn >= InfoOf(s.op).weight) {
    drawn -= InfoOf(s.op).weight;
    ++s.op;
  }
  unsigned flags = InfoOf(s.op).flags;
  if ((flags & kRare) != 0 && script.byte() % 4 != 0) {
    s.op = kHold;
  }
  if (sizes.n + sizes.m > how.longest) {
    s.op = kShrink;  // keeps the checks after each step cheap
  }
  flags = InfoOf(s.op).flags;
  if (((flags & kRunTimeOnly) != 0 && how.constant) ||
      ((flags & kCallerThrows) != 0 && !how.table)) {
    s.op = kHold;
  }
  const Info& info = InfoOf(s.op);
  s.form = script.byte() % info.forms.size();
  s.v = script.value();
  s.w = script.value();
  s.p = script.upto(sizes.n);
  info.draw(script, s, sizes);
  if ((info.flags & kCallerThrows) != 0 || how.copies_call) {
    const std::size_t calls = info.calls(s, sizes);
    if ((info.flags & kCallerThrows) != 0 || calls > 0) {
      const std::size_t at = script.upto(calls + 1);
#if defined(__cpp_exceptions)
      s.at = at;
#else
      static_cast<void>(at);  // no fuse is armed: nothing could catch it
#endif
    }
  }
  return s;
}

// Values, or keys, as text: at most the first 24, and how many there are.
template <typename Values>
std::string Shown(const Values& values) {
  std::string text = "[";
  std::size_t i = 0;
  for (const auto& value : values) {
    if (i == 24) {
      text += " ...";
      break;
    }
    if (i++ != 0) {
      text += ' ';
    }
    text += std::to_string(value);
  }
  return text + "] (" + std::to_string(values.size()) + ")";
}

// A step as its operation's name, its form's, and its arguments by what
// they mean.
inline std::string Describe(const Step& s, int t) {
  const Info& info = InfoOf(s.op);
  std::string text = "list " + std::to_string(t) + ", " + info.name;
  const char* const form = info.forms.at(s.form).name;
  if (form != nullptr) {
    text += " (" + std::string(form) + ")";
  }
  const Meanings& args = info.args;
  const auto arg = [&text](const char* meaning, const std::string& value) {
    if (meaning != nullptr) {
      text += std::string(", ") + meaning + " " + value;
    }
  };
  arg(args.p, std::to_string(s.p));
  arg(args.q, std::to_string(s.q));
  arg(args.r, std::to_string(s.r));
  arg(args.v, std::to_string(s.v));
  arg(args.w, std::to_string(s.w));
  arg(args.values, Shown(s.values));
  if (s.at != kNever) {
    text += ", the caller's call " + std::to_string(s.at) + " throws";
  }
  return text;
}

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

// What the runner knows of the allocators of lists of A: for an allocator
// without state, nothing. `Heap` gives each list and each model its
// allocator, and after each step checks what the allocators did.
template <typename A>
class Heap {
 public:
  static constexpr bool kCounts = false;
  static A list_allocator(int /*list*/) { return A(); }
  static A model_allocator(int /*list*/) { return A(); }
  static A model_like(const A& /*list's*/) { return A(); }
  template <typename L, typename M>
  std::string check(const L* /*lists*/, const M* /*models*/) const {
    return "";
  }
  [[nodiscard]] static std::string balance() { return ""; }
};

#if defined(__cpp_exceptions)
// Four ledgers, one for each list and one for each model; or, shared, one
// for both lists and one for both models. After each step each list's
// allocator must be of the ledger its model's is of (propagation chose
// alike), and each list ledger must hold one block for each cell and each
// sentinel, and one value for each element, of the lists of its
// allocator. Once the lists are gone, every ledger must be balanced.
template <typename T, bool kOnCopy, bool kOnMove, bool kOnSwap>
class Heap<counting::Allocator<T, kOnCopy, kOnMove, kOnSwap>> {
 public:
  using A = counting::Allocator<T, kOnCopy, kOnMove, kOnSwap>;
  static constexpr bool kCounts = true;

  explicit Heap(bool shared = false) : shared_(shared) {}

  A list_allocator(int list) { return A(ledgers_[shared_ ? 0 : list]); }
  A model_allocator(int list) { return A(ledgers_[2 + (shared_ ? 0 : list)]); }
  // The model's allocator of a list's.
  A model_like(const A& list) { return A(ledgers_[2 + which(list)]); }

  template <typename L, typename M>
  std::string check(const L* lists, const M* models) const {
    for (int i = 0; i < 2; ++i) {
      if (which(lists[i].get_allocator()) + 2 !=
          which(models[i].get_allocator())) {
        return "list " + std::to_string(i) +
               "'s allocator is not the one std::list's is";
      }
    }
    for (int k = 0; k < 2; ++k) {
      std::size_t blocks = 0;
      std::size_t values = 0;
      for (int i = 0; i < 2; ++i) {
        if (which(lists[i].get_allocator()) == k) {
          const std::size_t cells = ListProbe::cells(lists[i]).size();
          blocks += cells + (ListProbe::sentinel_cell(lists[i]) != nullptr);
          values += cells;
        }
      }
      const counting::Ledger& ledger = ledgers_[k];
      if (ledger.live.size() != blocks || ledger.foreign != 0 ||
          ledger.constructions - ledger.destructions != values) {
        return "ledger " + std::to_string(k) + " holds " +
               std::to_string(ledger.live.size()) + " blocks and " +
               std::to_string(ledger.constructions - ledger.destructions) +
               " values (" + std::to_string(ledger.foreign) +
               " foreign blocks) where its lists hold " +
               std::to_string(blocks) + " and " + std::to_string(values);
      }
    }
    return "";
  }

  // Empty once every block came back to the ledger it came from.
  [[nodiscard]] std::string balance() const {
    for (int k = 0; k < 4; ++k) {
      if (!ledgers_[k].balanced() ||
          ledgers_[k].constructions != ledgers_[k].destructions) {
        return "ledger " + std::to_string(k) + " is not balanced";
      }
    }
    return "";
  }

 private:
  [[nodiscard]] int which(const A& allocator) const {
    for (int k = 0; k < 4; ++k) {
      if (allocator.ledger() == &ledgers_[k]) {
        return k;
      }
    }
    return -1;
  }

  bool shared_;
  counting::Ledger ledgers_[4];
};
#endif

// Two lists of T over A against two std::lists, step by step.
template <typename T, typename A = std::allocator<T>>
class Runner {
 public:
  using L = BasicList<T, A>;
  using M = std::list<T, A>;

  template <typename... HeapArgs>
  explicit Runner(HeapArgs... heap_args) : heap_(heap_args...) {
    containers_.emplace(heap_);
  }

  // Applies the next operation of the script. Returns what was found wrong
  // after it, with the operation, its arguments, what each list gave back
  // and what all four hold, or nothing.
  std::string step(Script& script) {
    const int t = script.coin() ? 0 : 1;
    Draws how;
    how.table = kInTheTable<L>;
    how.copies_call = kCopiesCall;
    const Step s =
        DrawStep(script, {model_of(t).size(), model_of(1 - t).size()}, how);
    got_ = Seen();
    expected_ = Seen();
    std::string wrong = apply(s, t);
    if (wrong.empty()) {
      return wrong;
    }
    return Describe(s, t) + ": " + wrong + "\n  it gave back " + Shown(got_) +
           ", std::list " + Shown(expected_) + "\n  the list holds " +
           Shown(KeysIn(list_of(t))) + ", std::list " +
           Shown(KeysIn(model_of(t))) + "\n  the other list holds " +
           Shown(KeysIn(list_of(1 - t))) + ", std::list " +
           Shown(KeysIn(model_of(1 - t)));
  }

  // Everything that must hold between two steps.
  [[nodiscard]] std::string check() const {
    for (int i = 0; i < 2; ++i) {
      const std::vector<T> expected(model_of(i).begin(), model_of(i).end());
      const std::string wrong = ListProbe::ring_error(list_of(i), expected);
      if (!wrong.empty()) {
        return "list " + std::to_string(i) + ": " + wrong;
      }
      if (list_of(i).empty() != model_of(i).empty()) {
        return "list " + std::to_string(i) + ": empty() is wrong";
      }
    }
    for (const Held& held : held_) {
      if (held.end_of >= 0) {
        if (held.it != list_of(held.end_of).end()) {
          return "a held end() left its ring";
        }
        continue;
      }
      const auto [i, index] = locate(held.model_cell);
      if (i < 0) {
        return "a held iterator's element is gone from std::list";
      }
      if (At(list_of(i), index) != held.it ||
          !(*held.it == *At(model_of(i), index))) {
        return "a held iterator left its element";
      }
    }
    if constexpr (std::is_same_v<T, throwing::Element>) {
      // Every element made is in one of the four, and no sentinel's value
      // was made.
      std::size_t held = 0;
      for (int i = 0; i < 2; ++i) {
        held += Length(list_of(i)) + model_of(i).size();
      }
      if (throwing::Element::live != static_cast<std::ptrdiff_t>(held)) {
        return std::to_string(throwing::Element::live) +
               " elements live where the lists hold " + std::to_string(held);
      }
    }
    return heap_.check(containers_->lists, containers_->models);
  }

  // Ends the script: releases the lists, and says whether every block and
  // value came back to its ledger.
  std::string finish() {
    held_.clear();
    containers_.reset();
    return heap_.balance();
  }

 private:
  using Ledgers = list_model::Heap<A>;
  using Traits = std::allocator_traits<A>;
  static constexpr bool kCopiesCall =
      std::is_same_v<T, throwing::Element> && kExceptions;
  static constexpr std::size_t kHeld = 6;

  struct Containers {
    explicit Containers(Ledgers& heap)
        : lists{L(heap.list_allocator(0)), L(heap.list_allocator(1))},
          models{M(heap.model_allocator(0)), M(heap.model_allocator(1))},
          homes{heap.list_allocator(0), heap.list_allocator(1)},
          model_homes{heap.model_allocator(0), heap.model_allocator(1)} {}
    L lists[2];
    M models[2];
    A homes[2];
    A model_homes[2];
  };

  L& list_of(int i) { return containers_->lists[i]; }
  [[nodiscard]] const L& list_of(int i) const { return containers_->lists[i]; }
  M& model_of(int i) { return containers_->models[i]; }
  [[nodiscard]] const M& model_of(int i) const {
    return containers_->models[i];
  }

  // An iterator held across steps: on an element, or end() of the ring that
  // list end_of now holds. `cell` is the list's cell the iterator stands on
  // (for end(), the sentinel) and `model_cell` the model's node of the same
  // element, taken while both were there; no step moves a cell, so they
  // name the two for as long as they live. (No iterator of std::list is
  // kept: one that an operation invalidates may not even be copied.)
  struct Held {
    typename L::iterator it;
    int end_of = -1;
    const void* cell = nullptr;
    const void* model_cell = nullptr;
  };

  // Where the rings of x and y go in step s: to x (0), to y (1), nowhere
  // (-1), or to x unless it went (kMaybe), given the allocators before it.
  static constexpr int kMaybe = 2;
  struct Fates {
    int of_x = 0;
    int of_y = 1;
  };
  [[nodiscard]] Fates fates(unsigned flags, bool equal, bool home) const {
    constexpr bool kOnCopy =
        Traits::propagate_on_container_copy_assignment::value;
    constexpr bool kOnMove =
        Traits::propagate_on_container_move_assignment::value;
    Fates f;
    if ((flags & kSwapsRings) != 0) {
      f = {1, 0};
    }
    if ((flags & kMoveAssignsY) != 0 && (equal || kOnMove)) {
      // Equal, x's old ring goes to y; else y has none left.
      f = {equal ? 1 : -1, 0};
    }
    if (((flags & kMoveAssignsCopy) != 0 && (equal || kOnMove)) ||
        ((flags & kMoveAssignsHome) != 0 && (home || kOnMove)) ||
        ((flags & kCopyAssignsY) != 0 && kOnCopy && !equal) ||
        (flags & kDropsRing) != 0) {
      f.of_x = -1;
    }
    if ((flags & kMovesOut) != 0) {
      f = equal || kOnMove ? Fates{1, -1} : Fates{-1, 1};
    }
    if ((flags & kMovesOutToY) != 0) {
      f = {equal ? 1 : 0, -1};
    }
    if ((flags & kMayDropRing) != 0) {
      f.of_x = kMaybe;
    }
    return f;
  }

  // Applies step s to list t and the other.
  std::string apply(const Step& s, int t) {
    const Info& info = InfoOf(s.op);
    const unsigned flags = FlagsOf(s);
    L& x = list_of(t);
    L& y = list_of(1 - t);
    M& mx = model_of(t);
    M& my = model_of(1 - t);
    const bool equal = x.get_allocator() == y.get_allocator();
    if constexpr (kInTheTable<L>) {
      if ((flags & kCallerThrows) != 0 &&
          !throwing::RunsOn<L>(OperationOf(s.form))) {
        return check();  // an operation on values of std::int32_t alone
      }
    }
    if (((flags & kSharesCells) != 0 && !equal) ||
        ((flags & kSwaps) != 0 && !equal &&
         !Traits::propagate_on_container_swap::value)) {
      return check();  // what neither container may do
    }
    const Fates fate =
        fates(flags, equal, x.get_allocator() == containers_->homes[t]);
    const bool caller_throws = (flags & kCallerThrows) != 0;
    const bool counts_in_order =
        (flags & (kCountsDownward | kCountsByKey)) != 0 &&
        ((flags & kCountsDownward) != 0
             ? std::is_sorted(mx.begin(), mx.end(), Downward())
             : std::is_sorted(mx.begin(), mx.end(), KeyOrder()));
    const std::size_t n = mx.size();
    const std::size_t both = n + my.size();
    // What the lists held, to judge what a throw leaves.
    Keys before_x;
    Keys before_y;
    if (s.at != kNever) {
      before_x = KeysIn(mx);
      before_y = KeysIn(my);
    }
    std::size_t list_comparisons = 0;
    std::size_t model_comparisons = 0;
    On<L> on_list{x, y, got_, list_comparisons, containers_->homes[t]};
    const bool threw = Throws([&] {
      if constexpr (kCopiesCall) {
        if (!caller_throws && s.at != kNever) {
          throwing::Fuse fuse(s.at);
          const throwing::Lit lit(throwing::Element::copies, fuse);
          ApplyStep(on_list, s);
          return;
        }
      }
      ApplyStep(on_list, s);
    });
    // std::list is run with the caller's code throwing only where the
    // standard says when it throws (see judge_throw()); else it gives what
    // the operation makes when nothing throws.
    Step whole = s;
    if (!caller_throws || !Removes(OperationOf(s.form).leaves)) {
      whole.at = kNever;
    }
    On<M> on_model{mx, my, expected_, model_comparisons,
                   containers_->model_homes[t]};
    const bool model_threw = Throws([&] { ApplyStep(on_model, whole); });
    follow(fate, t);
    if (threw || model_threw) {
      std::string wrong =
          judge_throw(s, t, threw, model_threw, before_x, before_y);
      if (!wrong.empty()) {
        return wrong;
      }
    } else if (got_ != expected_) {
      return "gave back other results";
    }
    std::string went = observe(flags);
    if (!went.empty()) {
      return went;
    }
    if (counts_in_order && list_comparisons > (n == 0 ? 0 : n - 1)) {
      return "sort(comp) of a list in order made " +
             std::to_string(list_comparisons) + " comparisons";
    }
    // merge(other, comp): one comparison fewer than there are elements, at
    // most. (std::list is not held to it: a checked library compares more.)
    if ((flags & kCountsMerge) != 0 &&
        list_comparisons > (both == 0 ? 0 : both - 1)) {
      return "merge(other, comp) made " + std::to_string(list_comparisons) +
             " comparisons of " + std::to_string(both) + " elements";
    }
    if ((info.flags & kHolds) != 0) {
      hold(s, t);
    }
    if ((info.flags & kPrints) != 0) {
      CapturedOutput captured;
      std::ostream out(&captured);
      list_of(t).print(out);
      std::ostringstream expected;
      for (const T& e : model_of(t)) {
        expected << e << ' ';
      }
      if (captured.str() != expected.str() + '\n' || captured.flushes != 1) {
        return "print()";
      }
    }
    return check();
  }

  // Moves the held end() iterators along with their rings, and lets go of
  // those whose ring went.
  void follow(Fates fate, int t) {
    std::vector<Held> kept;
    for (Held& held : held_) {
      if (held.end_of >= 0) {
        const int to = held.end_of == t ? fate.of_x : fate.of_y;
        if (to < 0 || (to == kMaybe &&
                       ListProbe::sentinel_cell(list_of(t)) != held.cell)) {
          continue;
        }
        held.end_of = to == 1 ? 1 - t : t;
      }
      kept.push_back(held);
    }
    held_ = kept;
  }

  // Which list holds the model element at `cell`, and where; -1 if
  // neither.
  [[nodiscard]] std::pair<int, std::size_t> locate(const void* cell) const {
    for (int i = 0; i < 2; ++i) {
      std::size_t index = 0;
      for (const T& e : model_of(i)) {
        if (&e == cell) {
          return {i, index};
        }
        ++index;
      }
    }
    return {-1, 0};
  }

  // After a step in which the caller's code threw in the list: the list
  // must hold what docs/reference.md says the operation leaves (for a copy of
  // an element, as much as the standard says of std::list: an insert, a push,
  // an emplace or a construction leaves it as it was). std::list is run with a
  // fuse only for a removal, whose predicate the standard says is applied once
  // to each element, and must then throw too. Then, unless std::list holds the
  // same, it is made to hold what the list does, and the iterators held on
  // elements are let go, as their places may differ.
  std::string judge_throw(const Step& s, int t, bool threw, bool model_threw,
                          const Keys& before_x, const Keys& before_y) {
    const bool caller_throws = (FlagsOf(s) & kCallerThrows) != 0;
    const throwing::Leaves leaves =
        caller_throws ? OperationOf(s.form).leaves
        : (FlagsOf(s) & kKeepsLengthWhenCopiesThrow) != 0
            ? throwing::Leaves::kNewPrefix
            : throwing::Leaves::kUnchanged;
    if (threw != model_threw && Removes(leaves)) {
      return "thrown by one of the list and std::list alone";
    }
    if (!threw) {
      return "std::list threw where nothing may";
    }
    const Keys after = KeysIn(list_of(t));
    const Keys other_after = KeysIn(list_of(1 - t));
    throwing::Start start;
    if (caller_throws) {
      if constexpr (kInTheTable<L>) {
        const throwing::Values put(s.values.begin(), s.values.end());
        start = throwing::StartOf(OperationOf(s.form), before_x, before_y,
                                  {&put, s.p, s.v});
      }
    } else {
      start.list = before_x;
      start.other = before_y;
      const auto puts = InfoOf(s.op).puts;
      if (puts != nullptr) {
        puts(s, before_x, before_y, start.put);
      }
    }
    const throwing::Order order =
        caller_throws ? OperationOf(s.form).order : throwing::Order(ByKey);
    if (!throwing::Allowed(leaves, start, s.at, after, other_after, order)) {
      return "thrown: left what it must not";
    }
    // Where std::list, fused too, holds the same after a removal (what the
    // standard leaves open), the lists are compared with the models as
    // ever, held iterators too.
    if (Removes(leaves) && KeysIn(model_of(t)) == after) {
      return "";
    }
    // (An allocator that propagates on move assignment comes along: one
    // that propagated in std::list alone goes back.)
    for (int i = 0; i < 2; ++i) {
      model_of(i) = M(list_of(i).begin(), list_of(i).end(),
                      heap_.model_like(list_of(i).get_allocator()));
    }
    std::vector<Held> ends;
    std::copy_if(held_.begin(), held_.end(), std::back_inserter(ends),
                 [](const Held& held) { return held.end_of >= 0; });
    held_ = ends;
    return "";
  }

  // Stops holding the iterators whose element the step released, as seen
  // from the cells the lists and the nodes the models hold now. An element
  // must go from both containers or from neither, but for an assignment;
  // a held end() must be its list's.
  std::string observe(unsigned flags) {
    if (held_.empty()) {
      return "";
    }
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
    for (int i = 0; i < 2; ++i) {
      for (const void* cell : ListProbe::cells(list_of(i))) {
        find(cell, in_list, false);
      }
      for (const T& e : model_of(i)) {
        find(&e, in_model, true);
      }
    }
    std::vector<Held> kept;
    for (std::size_t h = 0; h < held_.size(); ++h) {
      const Held& held = held_[h];
      if (held.end_of >= 0) {
        if (ListProbe::sentinel_cell(list_of(held.end_of)) != held.cell) {
          return "a held end() is not the end() of the list its ring went to";
        }
        kept.push_back(held);
      } else if (in_list[h] && in_model[h]) {
        kept.push_back(held);
      } else if (in_list[h] != in_model[h] && (flags & kReassigns) == 0) {
        return std::string("released a held element from ") +
               (in_list[h] ? "std::list" : "the list") + " alone";
      }
    }
    held_ = kept;
    return "";
  }

  // Holds an iterator of list t: on the element at s.p, or its end() when
  // s.p is past the last element and the list has a ring.
  void hold(const Step& s, int t) {
    if (held_.size() >= kHeld) {
      return;
    }
    if (s.p < model_of(t).size()) {
      const auto it = At(list_of(t), s.p);
      const auto model = At(model_of(t), s.p);
      // A cell's value is its first member: the two share an address.
      held_.push_back({it, -1, std::addressof(*it), std::addressof(*model)});
    } else if (ListProbe::sentinel_cell(list_of(t)) != nullptr) {
      held_.push_back(
          {list_of(t).end(), t, ListProbe::sentinel_cell(list_of(t)), nullptr});
    }
  }

  Ledgers heap_;
  std::optional<Containers> containers_;
  std::vector<Held> held_;
  Seen got_;
  Seen expected_;
};

// What a script did to a pair of lists of type L, step by step: each
// step's operation and form, and a digest of what it gave back and of what
// both lists held after it; and whether every ring was sound after every
// step, walked forward and back. The same for List in a constant
// expression and for std::list at run time means the two agreed on every
// step.
template <std::size_t kSteps>
struct Trace {
  std::array<int, kSteps> ops{};
  std::array<int, kSteps> forms{};
  std::array<std::uint64_t, kSteps> digests{};
  std::size_t first_unsound = kSteps;
};

// An FNV-1a digest of numbers.
class Digest {
 public:
  constexpr void add(std::int64_t value) {
    auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8) {
      hash_ = (hash_ ^ (bits & 0xFFU)) * 1099511628211U;
    }
  }
  [[nodiscard]] constexpr std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037U;
};

// Whether list's ring is sound as far as its iterators show: walked
// forward, every step back returns to where it came from, and the walk
// back is as long; at most `most` elements.
template <typename L>
constexpr bool Sound(const L& list, std::size_t most) {
  std::size_t forward = 0;
  for (auto it = list.begin(); it != list.end(); ++forward) {
    if (forward > most) {
      return false;
    }
    const auto from = it;
    // cppcheck-suppress knownConditionTrueFalse ; unless the links disagree
    if (--++it != from) {
      return false;
    }
    ++it;
  }
  std::size_t back = 0;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (++back > forward) {
      return false;
    }
  }
  return back == forward;
}

// Runs kSteps operations drawn from seed on two lists of type L, each
// step of the records that run in constant evaluation, the lists at most
// `longest` elements long together.
template <typename L, std::size_t kSteps>
SORT_SHAPES_CONSTEXPR Trace<kSteps> TraceOf(std::uint32_t seed,
                                            std::size_t longest) {
  sort_shapes::Random random(seed);
  Array<std::uint8_t> bytes(kSteps * 16);
  std::generate(bytes.begin(), bytes.end(), [&random] {
    return static_cast<std::uint8_t>(random.next() >> 56);
  });
  Script script(bytes.begin(), bytes.size());
  Draws how;
  how.longest = longest;
  how.constant = true;
  Trace<kSteps> trace;
  L lists[2];
  for (std::size_t k = 0; k < kSteps; ++k) {
    const int t = script.coin() ? 0 : 1;
    const Step s =
        DrawStep(script, {Length(lists[t]), Length(lists[1 - t])}, how);
    Seen seen;
    std::size_t comparisons = 0;
    On<L> on{lists[t], lists[1 - t], seen, comparisons,
             typename L::allocator_type()};
    ApplyStep(on, s);
    Digest digest;
    digest.add(t);
    for (const std::int64_t value : seen) {
      digest.add(value);
    }
    for (const L& list : lists) {
      digest.add(-1);
      for (const auto& e : list) {
        digest.add(Key(e));
      }
      if (!Sound(list, longest + 1024) && trace.first_unsound == kSteps) {
        trace.first_unsound = k;
      }
    }
    trace.ops[k] = s.op;
    trace.forms[k] = s.form;
    trace.digests[k] = digest.value();
  }
  return trace;
}

}  // namespace list_model

#endif  // TESTS_LIST_MODEL_HPP_
