// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_TESTS_SORT_SHAPES_HPP_
#define CIRCULAR_LIST_TESTS_SORT_SHAPES_HPP_

// What a sort is given, for the tests and the bench alike, and how what it
// gives back is judged. Values are drawn with a spread (which of their
// bits differ, so which digits a radix sort must sort by), and put into a
// shape (the order the sort finds them in), by rearranging them or by
// putting others of the same draw in their place, so that whoever draws
// them (the bench's whole range, a test's few values that tie) keeps their
// spread. Both work for values of any integer type of 8 to 64 bits; in
// C++20 both, and the judging of a sort, run in constant evaluation too.

#include <algorithm>  // std::sort, std::stable_sort, std::transform, std::min
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <type_traits>  // std::make_unsigned_t, std::is_signed_v
#include <utility>      // std::swap, std::move

// constexpr where the language allows allocation in a constant expression
// (C++20 on): what holds an Array is constexpr only there.
#if defined(__cpp_constexpr_dynamic_alloc)
#define SORT_SHAPES_CONSTEXPR constexpr
#else
#define SORT_SHAPES_CONSTEXPR
#endif

namespace sort_shapes {

enum class Shape {
  kAnyOrder,
  kFew,
  kSorted,
  kReversed,
  kNearlySorted,
  kSortedPrefix,
  kFirstHalfSorted,
  kSecondHalfSorted,
  kSwapped,
  kSortedAppended,
  kSawtooth,
  kOrganPipe,
  kFourValues,
  kReversedTies,
  kSortedTail,
  // The orders that drive one way of the sort, or one edge of a way.
  kAllEqual,
  kSortedButAPair,
  kReversedButAPair,
  kRisingThenReversed,
  kReversedThenTies,
  kSortedThenReversedTies,
  kLastThreeBySecondDigit,
  kLastThreeByThirdDigit,
  kLastThreeByTopDigit,
  kLongRunWithDips,
  kHalves,
};

// A shape by its name (the bench's workload is sort_<name>) and what it
// holds, as in "n values in order". `any_order_cost` marks the orders that
// sort() must find its way through at no more cost than values in any
// order.
struct ShapeInfo {
  Shape shape;
  const char* name;
  const char* holds;
  bool any_order_cost;
};

inline constexpr ShapeInfo kShapes[] = {
    {Shape::kAnyOrder, "random", "random values", false},
    {Shape::kFew, "few", "values 0 to 99", false},
    {Shape::kSorted, "sorted", "values in order", true},
    {Shape::kReversed, "reversed", "values in reverse order", true},
    {Shape::kNearlySorted, "nearly_sorted",
     "values in order but for a pair in 64", false},
    {Shape::kSortedPrefix, "sorted_prefix", "values in order for the first 40",
     true},
    {Shape::kFirstHalfSorted, "first_half_sorted",
     "values in order for the first half", true},
    {Shape::kSecondHalfSorted, "second_half_sorted",
     "values in order for the second half", true},
    {Shape::kSwapped, "swapped",
     "values in order but for 1 in 100 pairs anywhere swapped", true},
    {Shape::kSortedAppended, "sorted_appended",
     "values in order, then 100 in any order", true},
    {Shape::kSawtooth, "sawtooth", "values in runs of 1000 in order", true},
    {Shape::kOrganPipe, "organ_pipe", "values rising, then falling", true},
    {Shape::kFourValues, "four_values", "values of four values only", true},
    {Shape::kReversedTies, "reversed_ties",
     "values in reverse order, each 8 times", true},
    {Shape::kSortedTail, "sorted_tail",
     "values in any order but the last 40, in order", true},
    // A list in order is left as it is, one in reverse taken in reverse:
    // a pair out of place sends either down the rest of the way.
    {Shape::kAllEqual, "all_equal", "values all equal to the first", false},
    {Shape::kSortedButAPair, "sorted_but_a_pair",
     "values in order but for the fourth and fifth swapped", false},
    {Shape::kReversedButAPair, "reversed_but_a_pair",
     "values in reverse order but for the fourth and fifth swapped", false},
    {Shape::kRisingThenReversed, "rising_then_reversed",
     "the 33 greatest values in order but for a pair, then the rest in "
     "reverse order",
     false},
    {Shape::kReversedThenTies, "reversed_then_ties",
     "values in reverse order, from the 34th on each 3 times", false},
    {Shape::kSortedThenReversedTies, "sorted_then_reversed_ties",
     "the greater half in order, then the smaller in reverse, each 3 times",
     false},
    // The last bucket of a radix pass holds three cells, which its last
    // walker takes with the last stretch.
    {Shape::kLastThreeBySecondDigit, "last_three_by_second_digit",
     "values in any order, the last three alone in the last bucket of their "
     "second digit",
     false},
    {Shape::kLastThreeByThirdDigit, "last_three_by_third_digit",
     "values in any order, the last three alone in the last bucket of their "
     "third digit",
     false},
    {Shape::kLastThreeByTopDigit, "last_three_by_top_digit",
     "values in any order, the last three alone in the last bucket of their "
     "top digit",
     false},
    // The walk before the radix sort keeps a long run, puts what breaks it
    // aside and merges the rest, sorted apart, back in; the rest, sorted on
    // its own, is in order but for a few cells.
    {Shape::kLongRunWithDips, "long_run_with_dips",
     "29% of the values in order, 2% of the smallest, then the rest in order "
     "with a smaller value every 50",
     false},
    // Each walker of the radix sort's first pass fills buckets that the
    // other leaves empty.
    {Shape::kHalves, "halves",
     "values in any order with bit 7 clear in the front half and set in the "
     "back one",
     false},
};

constexpr const ShapeInfo& info(Shape shape) {
  return kShapes[static_cast<std::size_t>(shape)];
}

// Which bits of the values drawn differ; the others are the same in every
// value drawn.
enum class Spread {
  kAnyValue,
  kTies,
  kForShapes,
  kMiddleByteSame,
  kTopByteOnly,
  kLowByteOnly,
  kLowHalfOnly,
  kHighHalfOnly,
  kTwoValues,
  kFourValues,
};

struct SpreadInfo {
  Spread spread;
  const char* name;
};

inline constexpr SpreadInfo kSpreads[] = {
    {Spread::kAnyValue, "any value"},
    {Spread::kTies, "many ties, both signs"},
    {Spread::kForShapes, "both signs, 2048 values"},
    {Spread::kMiddleByteSame, "a middle byte the same in all"},
    {Spread::kTopByteOnly, "only the top byte differs"},
    {Spread::kLowByteOnly, "only the lowest byte differs"},
    {Spread::kLowHalfOnly, "only the low half differs"},
    {Spread::kHighHalfOnly, "only the high half differs"},
    {Spread::kTwoValues, "two values, -1 and the greatest"},
    {Spread::kFourValues, "four values: both extremes and two between"},
};

constexpr const SpreadInfo& info(Spread spread) {
  return kSpreads[static_cast<std::size_t>(spread)];
}

// A small generator that runs in constant evaluation; the same draws on
// every machine.
class Random {
 public:
  constexpr explicit Random(std::uint64_t seed)
      : state_(seed * 0x9E3779B97F4A7C15U | 1U) {}
  constexpr std::uint64_t next() {
    state_ ^= state_ << 13U;
    state_ ^= state_ >> 7U;
    state_ ^= state_ << 17U;
    return state_;
  }

 private:
  std::uint64_t state_;
};

// Fills `v` (of the size it has) with values drawn with `spread` from
// `seed`. For 32-bit values, the bits that differ and those they are
// fixed at are:
//   any value          all
//   many ties          0x80000007
//   for shapes         0x800003FF
//   a middle byte      all but 0x00FF0000, which is 0x00AB0000
//   the top byte       0xFF000000, the rest 0x00123456
//   the lowest byte    0x000000FF, the rest 0xF0000000
//   the low half       0x0000FFFF, the rest 0xDEAD0000
//   the high half      0xFFFF0000, the rest 0x00001234
//   two values         0x80000000, the rest all ones
// and the same at the same places of a value of another width (its top
// bit, its top byte, its halves); four values are the least, -5, 70000
// and the greatest, as the type wraps them.
template <typename Values>
constexpr void draw(Spread spread, std::uint64_t seed, Values& v) {
  using V = typename Values::value_type;
  using U = std::make_unsigned_t<V>;
  constexpr int kBits = std::numeric_limits<U>::digits;
  constexpr U kAll = static_cast<U>(~U{0});
  constexpr U kTop = static_cast<U>(U{1} << (kBits - 1));
  constexpr U kTopByte = static_cast<U>(U{0xFF} << (kBits - 8));
  constexpr U kLowHalf = static_cast<U>(kAll >> (kBits / 2));
  constexpr U kHighHalf = static_cast<U>(~kLowHalf);
  constexpr U kMiddleByte = static_cast<U>(U{0xFF} << (8 * (sizeof(U) / 2)));
  // A pattern of many bits, from the top: 0x00123456 for 32 bits.
  constexpr U kPattern = static_cast<U>(0x0012345600ABCDEFULL >> (64 - kBits));
  U mask = kAll;
  U fixed = 0;
  switch (spread) {
    case Spread::kAnyValue:
    case Spread::kFourValues:
      break;
    case Spread::kTies:
      mask = static_cast<U>(kTop | U{7});
      break;
    case Spread::kForShapes:
      mask = static_cast<U>(kTop | static_cast<U>(0x3FF));
      break;
    case Spread::kMiddleByteSame:
      mask = static_cast<U>(~kMiddleByte);
      fixed =
          static_cast<U>(kMiddleByte & static_cast<U>(0xABABABABABABABABULL));
      break;
    case Spread::kTopByteOnly:
      mask = kTopByte;
      fixed = static_cast<U>(kPattern & ~kTopByte);
      break;
    case Spread::kLowByteOnly:
      mask = 0xFF;
      fixed = static_cast<U>(static_cast<U>(0xF0) << (kBits - 8) & ~U{0xFF});
      break;
    case Spread::kLowHalfOnly:
      mask = kLowHalf;
      fixed = static_cast<U>(static_cast<U>(0xDEADDEADDEADDEADULL) & kHighHalf);
      break;
    case Spread::kHighHalfOnly:
      mask = kHighHalf;
      fixed = static_cast<U>(static_cast<U>(0x1234123412341234ULL) & kLowHalf);
      break;
    case Spread::kTwoValues:
      mask = kTop;
      fixed = static_cast<U>(~kTop);
      break;
  }
  const V four[] = {std::numeric_limits<V>::min(), static_cast<V>(-5),
                    static_cast<V>(70000), std::numeric_limits<V>::max()};
  Random random(seed);
  for (auto& x : v) {
    const auto bits = static_cast<U>(random.next() >> (64 - kBits));
    x = spread == Spread::kFourValues
            ? four[bits % 4]
            : static_cast<V>(static_cast<U>((bits & mask) | fixed));
  }
}

// Puts the values drawn into `shape`; Values is a std::vector of integers
// or alike.
template <typename Values>
constexpr void make(Shape shape, Values& v) {
  using V = typename Values::value_type;
  using U = std::make_unsigned_t<V>;
  const std::size_t size = v.size();
  const auto at = [&v](std::size_t i) {
    return v.begin() + static_cast<std::ptrdiff_t>(std::min(i, v.size()));
  };
  const auto reversed = [](V a, V b) { return b < a; };
  // The same small generator as the bench draws with, for places.
  const auto next = [](std::uint32_t& state) {
    state = state * 1664525U + 1013904223U;
    return state;
  };
  // Each value from `from` on replaced by the first of its run of `each`.
  const auto tie = [&v, size](std::size_t from, std::size_t each) {
    for (std::size_t i = from; i < size; ++i) {
      v[i] = v[from + (i - from) / each * each];
    }
  };
  // The values in any order, with digit d of the last three the last bucket
  // of a radix pass by it, and of no other value.
  const auto last_three = [&v, size](std::size_t d) {
    if (d >= sizeof(V)) {
      return;
    }
    const bool top = d + 1 == sizeof(V);
    const unsigned last = top && std::is_signed_v<V> ? 0x7FU : 0xFFU;
    for (std::size_t i = 0; i < size; ++i) {
      const auto x = static_cast<U>(v[i]);
      unsigned digit = static_cast<unsigned>(x >> (8 * d)) & 0xFFU;
      if (i + 3 >= size) {
        digit = last;
      } else if (digit == last) {
        digit = last - 1;
      }
      const auto clear = static_cast<U>(~(U{0xFF} << (8 * d)));
      v[i] = static_cast<V>(
          static_cast<U>((x & clear) | (static_cast<U>(digit) << (8 * d))));
    }
  };
  switch (shape) {
    case Shape::kAnyOrder:
      break;
    case Shape::kFew:
      std::transform(v.begin(), v.end(), v.begin(), [](V x) {
        return static_cast<V>(static_cast<U>(x) % 100U);
      });
      break;
    case Shape::kSorted:
      std::sort(v.begin(), v.end());
      break;
    case Shape::kReversed:
      std::sort(v.begin(), v.end(), reversed);
      break;
    case Shape::kNearlySorted:
      std::sort(v.begin(), v.end());
      for (std::size_t i = 17; i + 1 < size; i += 64) {
        std::swap(v[i], v[i + 1]);
      }
      break;
    case Shape::kSortedPrefix:
      std::sort(v.begin(), at(40));
      break;
    case Shape::kFirstHalfSorted:
      std::sort(v.begin(), at(size / 2));
      break;
    case Shape::kSecondHalfSorted:
      std::sort(at(size / 2), v.end());
      break;
    case Shape::kSwapped: {
      std::sort(v.begin(), v.end());
      std::uint32_t state = 777;
      for (std::size_t k = 0; k < size / 100; ++k) {
        const std::size_t i = (next(state) >> 8) % size;
        std::swap(v[i], v[(next(state) >> 8) % size]);
      }
      break;
    }
    case Shape::kSortedAppended:
      std::sort(v.begin(), at(size - std::min<std::size_t>(size, 100)));
      break;
    case Shape::kSawtooth:
      for (std::size_t i = 0; i < size; i += 1000) {
        std::sort(at(i), at(i + 1000));
      }
      break;
    case Shape::kOrganPipe: {
      // The even places in order rise, the odd ones fall.
      std::sort(v.begin(), v.end());
      Values pipe;
      pipe.reserve(size);
      for (std::size_t i = 0; i < size; i += 2) {
        pipe.push_back(v[i]);
      }
      for (std::size_t i = size - 1 - size % 2; i < size; i -= 2) {
        pipe.push_back(v[i]);
      }
      v = pipe;
      break;
    }
    case Shape::kFourValues: {
      // The first four drawn, each value replaced by one of them.
      const std::size_t count = std::min<std::size_t>(size, 4);
      std::array<V, 4> four = {};
      std::copy(v.begin(), at(count), four.begin());
      std::transform(v.begin(), v.end(), v.begin(), [&four, count](V x) {
        const auto bits = static_cast<std::uint64_t>(static_cast<U>(x));
        return four[static_cast<std::size_t>((bits >> (4 * sizeof(V))) % 4) %
                    count];
      });
      break;
    }
    case Shape::kReversedTies:
      for (std::size_t i = size; i-- > 0;) {
        v[i] = v[i / 8];
      }
      std::sort(v.begin(), v.end(), reversed);
      break;
    case Shape::kSortedTail:
      std::sort(at(size - std::min<std::size_t>(size, 40)), v.end());
      break;
    case Shape::kAllEqual:
      std::fill(v.begin(), v.end(), size == 0 ? V{} : v[0]);
      break;
    case Shape::kSortedButAPair:
    case Shape::kReversedButAPair:
      if (shape == Shape::kSortedButAPair) {
        std::sort(v.begin(), v.end());
      } else {
        std::sort(v.begin(), v.end(), reversed);
      }
      if (size > 5) {
        std::swap(v[3], v[4]);
      }
      break;
    case Shape::kRisingThenReversed:
      std::sort(v.begin(), v.end(), reversed);
      std::reverse(v.begin(), at(33));
      if (size > 5) {
        std::swap(v[3], v[4]);
      }
      break;
    case Shape::kReversedThenTies:
      std::sort(v.begin(), v.end(), reversed);
      tie(std::min<std::size_t>(size, 33), 3);
      break;
    case Shape::kSortedThenReversedTies:
      std::sort(v.begin(), v.end(), reversed);
      tie(0, 3);
      std::reverse(v.begin(), at(size / 2));
      break;
    case Shape::kLastThreeBySecondDigit:
      last_three(1);
      break;
    case Shape::kLastThreeByThirdDigit:
      last_three(2);
      break;
    case Shape::kLastThreeByTopDigit:
      last_three(sizeof(V) - 1);
      break;
    case Shape::kLongRunWithDips: {
      // In order: the smallest (2%), the dips, the run (29%), the rest.
      std::sort(v.begin(), v.end());
      const std::size_t run = size * 600 / 2048;
      const std::size_t small = size * 45 / 2048;
      const std::size_t tail = size - run - small;
      const std::size_t dips = tail / 50;
      Values laid;
      laid.reserve(size);
      for (std::size_t i = 0; i < run; ++i) {
        laid.push_back(v[small + dips + i]);
      }
      for (std::size_t i = 0; i < small; ++i) {
        laid.push_back(v[i]);
      }
      std::size_t dip = small;
      std::size_t rest = small + dips + run;
      for (std::size_t i = 0; i < tail; ++i) {
        laid.push_back(i % 50 == 49 ? v[dip++] : v[rest++]);
      }
      v = laid;
      break;
    }
    case Shape::kHalves:
      for (std::size_t i = 0; i < size; ++i) {
        const auto x = static_cast<U>(v[i]);
        v[i] = static_cast<V>(i < size / 2 ? static_cast<U>(x & ~U{0x80})
                                           : static_cast<U>(x | U{0x80}));
      }
      break;
  }
}

// A growable array of values with the few members of std::vector that the
// shapes and the tests use, for constant evaluation, where not every
// library's std::vector works (libc++ 14's, libstdc++'s debug mode's). It
// moves its values when it grows, so that growing runs none of their
// copies.
template <typename T>
class Array {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  constexpr Array() = default;
  constexpr explicit Array(std::size_t n) { resize(n); }
  constexpr Array(std::initializer_list<T> values) {
    for (const T& value : values) {
      push_back(value);
    }
  }
  template <typename It>
  constexpr Array(It first, It last) {
    for (; first != last; ++first) {
      push_back(*first);
    }
  }
  constexpr Array(const Array& other) : Array(other.begin(), other.end()) {}
  constexpr Array(Array&& other) noexcept { swap(other); }
  constexpr Array& operator=(Array other) noexcept {
    swap(other);
    return *this;
  }
  SORT_SHAPES_CONSTEXPR ~Array() { delete[] data_; }

  constexpr iterator begin() { return data_; }
  constexpr iterator end() { return data_ + size_; }
  [[nodiscard]] constexpr const_iterator begin() const { return data_; }
  [[nodiscard]] constexpr const_iterator end() const { return data_ + size_; }
  constexpr auto rbegin() { return std::reverse_iterator<T*>(end()); }
  constexpr auto rend() { return std::reverse_iterator<T*>(begin()); }
  [[nodiscard]] constexpr std::size_t size() const { return size_; }
  [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
  constexpr T& operator[](std::size_t i) { return data_[i]; }
  constexpr const T& operator[](std::size_t i) const { return data_[i]; }
  constexpr T& back() { return data_[size_ - 1]; }
  [[nodiscard]] constexpr const T& back() const { return data_[size_ - 1]; }

  constexpr void swap(Array& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }
  constexpr void clear() { size_ = 0; }
  constexpr void reserve(std::size_t n) {
    if (n > capacity_) {
      grow(n);
    }
  }
  constexpr void resize(std::size_t n) {
    reserve(n);
    for (std::size_t i = size_; i < n; ++i) {
      data_[i] = T();
    }
    size_ = n;
  }
  constexpr void push_back(const T& value) {
    make_room();
    data_[size_++] = value;
  }
  constexpr void push_back(T&& value) {
    make_room();
    data_[size_++] = std::move(value);
  }

  [[nodiscard]] friend constexpr bool operator==(const Array& a,
                                                 const Array& b) {
    if (a.size_ != b.size_) {
      return false;
    }
    for (std::size_t i = 0; i < a.size_; ++i) {
      if (!(a.data_[i] == b.data_[i])) {
        return false;
      }
    }
    return true;
  }
  [[nodiscard]] friend constexpr bool operator!=(const Array& a,
                                                 const Array& b) {
    return !(a == b);
  }

 private:
  constexpr void make_room() {
    if (size_ == capacity_) {
      grow(capacity_ == 0 ? 8 : 2 * capacity_);
    }
  }
  constexpr void grow(std::size_t capacity) {
    T* const grown = new T[capacity]();
    for (std::size_t i = 0; i < size_; ++i) {
      grown[i] = std::move(data_[i]);
    }
    delete[] data_;
    data_ = grown;
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The places 0 to n - 1 of `values` in the order a stable sort by `less`
// puts them: in constant evaluation by a bottom-up merge, which stays within
// the compilers' budgets there.
template <typename Values, typename Less>
SORT_SHAPES_CONSTEXPR Array<std::size_t> stable_order(const Values& values,
                                                      Less less) {
  const std::size_t n = values.size();
  Array<std::size_t> order(n);
  Array<std::size_t> merged(n);
  for (std::size_t i = 0; i < n; ++i) {
    order[i] = i;
  }
#if defined(__cpp_lib_is_constant_evaluated)
  if (!std::is_constant_evaluated()) {
    std::stable_sort(order.begin(), order.end(),
                     [&values, &less](std::size_t a, std::size_t b) {
                       return less(values[a], values[b]);
                     });
    return order;
  }
#endif
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t low = 0; low < n; low += 2 * width) {
      const std::size_t mid = std::min(low + width, n);
      const std::size_t high = std::min(low + 2 * width, n);
      std::size_t i = low;
      std::size_t j = mid;
      for (std::size_t k = low; k < high; ++k) {
        merged[k] =
            j < high && (i == mid || less(values[order[j]], values[order[i]]))
                ? order[j++]
                : order[i++];
      }
    }
    order.swap(merged);
  }
  return order;
}

// Sorts `list` by calling sort(list), and says what is wrong with the
// result, or nullptr: the list must hold the values it held, in order by
// `less`, each run of equivalent values in the order it held them (seen by
// the elements' addresses, which a sort that relinks its cells keeps),
// walked forward and back. The walks stop one step past the length the
// list had, so a broken ring is reported, not followed.
template <typename List, typename Sort, typename Less>
SORT_SHAPES_CONSTEXPR const char* sort_error(List& list, Sort sort, Less less) {
  using T = typename List::value_type;
  Array<T> values;
  Array<const T*> places;
  for (const T& value : list) {
    values.push_back(value);
    places.push_back(&value);
  }
  const std::size_t n = values.size();
  const Array<std::size_t> order = stable_order(values, less);
  sort(list);
  std::size_t i = 0;
  for (auto it = list.begin(); it != list.end(); ++it, ++i) {
    if (i == n) {
      return "the list came out longer than it was";
    }
    if (&*it != places[order[i]]) {
      const T& want = values[order[i]];
      return less(*it, want) || less(want, *it) ? "out of order" : "not stable";
    }
  }
  if (i != n) {
    return "the list came out shorter than it was";
  }
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (i == 0 || &*it != places[order[--i]]) {
      return "the walk back by prev disagrees with the walk forward";
    }
  }
  return i == 0 ? nullptr : "the walk back by prev ends early";
}

}  // namespace sort_shapes

#endif  // CIRCULAR_LIST_TESTS_SORT_SHAPES_HPP_
