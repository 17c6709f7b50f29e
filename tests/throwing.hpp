// SPDX-License-Identifier: MIT
#ifndef TESTS_THROWING_HPP_
#define TESTS_THROWING_HPP_

// Caller's code that throws on its k-th call: iterators over a source of
// values (single-pass or forward), values whose conversion to std::int32_t
// is a call, elements whose copies and comparisons are calls, and
// functions; and what a container may hold once such a call has thrown.
// Built with exceptions off, a fuse that goes off ends the program, so
// there no fuse is ever armed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::abort, with exceptions off
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <vector>

namespace throwing {

// What the caller's code throws.
struct Thrown {};

// Counts the calls of the caller's code and throws Thrown at call `at`
// (0 is the first); at kNever it never throws.
class Fuse {
 public:
  static constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

  explicit Fuse(std::size_t at = kNever) : at_(at) {}

  void tick() {
    if (calls_++ == at_) {
#if defined(__cpp_exceptions)
      throw Thrown();
#else
      std::abort();
#endif
    }
  }
  [[nodiscard]] std::size_t calls() const { return calls_; }

 private:
  std::size_t at_;
  std::size_t calls_ = 0;
};

// A value whose conversion to std::int32_t is a call of the caller's code.
class Value {
 public:
  Value(std::int32_t value, Fuse* fuse) : value_(value), fuse_(fuse) {}
  // Implicit, as the values an iterator over ints hands out convert.
  operator std::int32_t() const {
    fuse_->tick();
    return value_;
  }

 private:
  std::int32_t value_;
  Fuse* fuse_;
};

// An element whose copies, by construction or assignment, are calls of the
// caller's code, as are its comparisons: each ticks the fuse of its kind
// that is lit, if one is, so that the k-th copy or comparison made from
// the moment it is lit throws. Moves never throw. Its key is what it
// compares by, and what a list of it prints. Every element made counts
// itself in `live` until it is destroyed, so that a value made and never
// destroyed, destroyed twice or never made (a sentinel's) shows.
class Element {
 public:
  // The fuses the copies and the comparisons tick while they are set;
  // null, none. A copy by construction ticks `constructions` too, so that
  // copy construction alone can be made to throw.
  static inline Fuse* copies = nullptr;
  static inline Fuse* comparisons = nullptr;
  static inline Fuse* constructions = nullptr;
  // The elements made and not yet destroyed.
  static inline std::ptrdiff_t live = 0;

  // Implicit, so that a list of it reads like a list of ints.
  // cppcheck-suppress noExplicitConstructor
  Element(std::int32_t key = 0) noexcept : key_(key) { ++live; }  // NOLINT
  Element(const Element& other) : key_(other.key_) {
    tick(copies);
    tick(constructions);
    ++live;
  }
  Element(Element&& other) noexcept : key_(other.key_) { ++live; }
  Element& operator=(const Element& other) {
    tick(copies);
    key_ = other.key_;
    return *this;
  }
  Element& operator=(Element&& other) noexcept = default;
  ~Element() { --live; }

  [[nodiscard]] std::int32_t key() const noexcept { return key_; }

  friend bool operator==(const Element& a, const Element& b) {
    tick(comparisons);
    return a.key_ == b.key_;
  }
  friend bool operator!=(const Element& a, const Element& b) {
    return !(a == b);
  }
  friend bool operator<(const Element& a, const Element& b) {
    tick(comparisons);
    return a.key_ < b.key_;
  }
  friend std::ostream& operator<<(std::ostream& out, const Element& e) {
    return out << e.key_;
  }

 private:
  static void tick(Fuse* fuse) {
    if (fuse != nullptr) {
      fuse->tick();
    }
  }

  std::int32_t key_;
};

// Lights `fuse` for `kind` (Element::copies, comparisons or constructions) for
// as long as it lives.
class Lit {
 public:
  Lit(Fuse*& kind, Fuse& fuse) noexcept : kind_(kind) { kind_ = &fuse; }
  Lit(const Lit&) = delete;
  Lit& operator=(const Lit&) = delete;
  ~Lit() { kind_ = nullptr; }

 private:
  Fuse*& kind_;
};

// Walks a vector of values, handing out each as a Value; `*`, `++`, `==`
// and `!=` are each a call. Category is std::input_iterator_tag or
// std::forward_iterator_tag.
template <typename Category>
class Iterator {
 public:
  using iterator_category = Category;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = const Value*;
  using reference = Value;

  Iterator() = default;
  Iterator(const std::int32_t* at, Fuse* fuse) : at_(at), fuse_(fuse) {}

  Value operator*() const {
    fuse_->tick();
    return {*at_, fuse_};
  }
  Iterator& operator++() {
    fuse_->tick();
    ++at_;
    return *this;
  }
  Iterator operator++(int) {
    const Iterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const Iterator& a, const Iterator& b) {
    a.fuse_->tick();
    return a.at_ == b.at_;
  }
  friend bool operator!=(const Iterator& a, const Iterator& b) {
    a.fuse_->tick();
    return a.at_ != b.at_;
  }

 private:
  const std::int32_t* at_ = nullptr;
  Fuse* fuse_ = nullptr;
};
using Input = Iterator<std::input_iterator_tag>;
using Forward = Iterator<std::forward_iterator_tag>;

// The values as a range of It, counting its calls on fuse.
template <typename It>
struct Source {
  const std::vector<std::int32_t>* values;
  Fuse* fuse;

  [[nodiscard]] It begin() const { return It(values->data(), fuse); }
  [[nodiscard]] It end() const {
    return It(values->data() + values->size(), fuse);
  }
};

// The one loop that makes each call fail in turn, for the caller's code
// and for allocations alike: attempt(k) runs the operation with its call k
// failing (0 is the first) and returns whether it failed; k goes 0, 1,
// 2, ... until an attempt completes. Returns how many attempts failed:
// most + 1 where none of the first most + 1 completed.
template <typename Attempt>
std::size_t FailEachCallInTurn(std::size_t most, Attempt attempt) {
  std::size_t k = 0;
  while (k <= most && attempt(k)) {
    ++k;
  }
  return k;
}

// Wraps a function: each call is a call of the caller's code.
template <typename F>
struct Fused {
  F f;
  Fuse* fuse;
  template <typename... Args>
  bool operator()(const Args&... args) const {
    fuse->tick();
    return f(args...);
  }
};
template <typename F>
Fused<F> WithFuse(F f, Fuse* fuse) {
  return Fused<F>{f, fuse};
}

// What an operation leaves when the caller's code throws.
enum class Leaves {
  kUnchanged,  // the list as it was (and a constructor made nothing)
  // remove_if(pred) and the like, pred applied once to each element from
  // the front: the elements it held for before it threw are gone, the rest
  // are there in order.
  kRemovedSoFar,
  // unique(pred), pred(kept, next) applied once to each element but the
  // first: what it removed before it threw is gone, the rest are there.
  kUniqueSoFar,
  kNewPrefix,    // its length, some new values from the first, then its own
  kPermutation,  // its elements, in some order
  kMergedFront,  // the front of other merged in, the rest still in other
};

using Values = std::vector<std::int32_t>;
using Order = bool (*)(std::int32_t, std::int32_t);

// The lists before the operation and the values it was to put in.
struct Start {
  Values list;
  Values other;  // merge()'s other list
  Values put;    // what assign() was to write
  // The predicate of kRemovedSoFar and kUniqueSoFar, without its fuse.
  std::function<bool(std::int32_t)> goes;
  std::function<bool(std::int32_t, std::int32_t)> same;
};

// What kRemovedSoFar and kUniqueSoFar leave when the predicate throws at
// its call `at` (0 is the first).
inline Values RemovedSoFar(const Start& start, std::size_t at) {
  Values left;
  for (std::size_t i = 0; i < start.list.size(); ++i) {
    if (i >= at || !start.goes(start.list[i])) {
      left.push_back(start.list[i]);
    }
  }
  return left;
}
inline Values UniqueSoFar(const Start& start, std::size_t at) {
  Values left;
  for (std::size_t i = 0; i < start.list.size(); ++i) {
    if (i == 0 || i > at || !start.same(left.back(), start.list[i])) {
      left.push_back(start.list[i]);
    }
  }
  return left;
}

// Whether `after` and `other_after` are what `leaves` allows once the
// caller's code has thrown at its call `at`; `order` is merge()'s.
inline bool Allowed(Leaves leaves, const Start& start, std::size_t at,
                    const Values& after, const Values& other_after,
                    Order order = nullptr) {
  const Values& before = start.list;
  const auto from = [](const Values& values, std::size_t j) {
    return values.begin() + static_cast<std::ptrdiff_t>(j);
  };
  if (leaves == Leaves::kMergedFront) {
    if (other_after.size() > start.other.size()) {
      return false;
    }
    const std::size_t taken = start.other.size() - other_after.size();
    Values merged;
    std::merge(before.begin(), before.end(), start.other.begin(),
               from(start.other, taken), std::back_inserter(merged), order);
    return after == merged && std::equal(other_after.begin(), other_after.end(),
                                         from(start.other, taken));
  }
  if (other_after != start.other) {
    return false;
  }
  switch (leaves) {
    case Leaves::kUnchanged:
      return after == before;
    case Leaves::kRemovedSoFar:
      return after == RemovedSoFar(start, at);
    case Leaves::kUniqueSoFar:
      return after == UniqueSoFar(start, at);
    case Leaves::kNewPrefix: {
      if (after.size() != before.size()) {
        return false;
      }
      // The longest run of new values it may start with, then the old ones.
      const std::size_t most = std::min(before.size(), start.put.size());
      std::size_t j = 0;
      while (j < most && after[j] == start.put[j]) {
        ++j;
      }
      for (;; --j) {
        if (std::equal(from(after, j), after.end(), from(before, j))) {
          return true;
        }
        if (j == 0) {
          return false;
        }
      }
    }
    case Leaves::kPermutation:
      return std::is_permutation(after.begin(), after.end(), before.begin(),
                                 before.end());
    default:
      return false;
  }
}

}  // namespace throwing

#endif  // TESTS_THROWING_HPP_
