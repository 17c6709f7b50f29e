// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_TESTS_SORT_SHAPES_HPP_
#define CIRCULAR_LIST_TESTS_SORT_SHAPES_HPP_

// What a sort is given: the shapes of its input, for the tests and the
// bench alike. Each shape is made from values drawn in any order, by
// rearranging them or by putting others of the same draw in their place, so
// that whoever draws them (the bench's whole range, a test's few values that
// tie) keeps their spread. In C++20 a shape is made in constant evaluation
// too.

#include <algorithm>  // std::sort, std::transform, std::min
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>  // std::swap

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
};

constexpr const ShapeInfo& info(Shape shape) {
  return kShapes[static_cast<std::size_t>(shape)];
}

// Puts the values drawn into `shape`; Values is a std::vector of
// std::int32_t or alike.
template <typename Values>
constexpr void make(Shape shape, Values& v) {
  const std::size_t size = v.size();
  const auto at = [&v](std::size_t i) {
    return v.begin() + static_cast<std::ptrdiff_t>(std::min(i, v.size()));
  };
  // The same small generator as the bench draws with, for places.
  const auto next = [](std::uint32_t& state) {
    state = state * 1664525U + 1013904223U;
    return state;
  };
  switch (shape) {
    case Shape::kAnyOrder:
      break;
    case Shape::kFew:
      std::transform(v.begin(), v.end(), v.begin(), [](std::int32_t x) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) % 100U);
      });
      break;
    case Shape::kSorted:
      std::sort(v.begin(), v.end());
      break;
    case Shape::kReversed:
      std::sort(v.rbegin(), v.rend());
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
      std::array<std::int32_t, 4> four = {};
      std::copy(v.begin(), at(count), four.begin());
      std::transform(
          v.begin(), v.end(), v.begin(), [&four, count](std::int32_t x) {
            return four[((static_cast<std::uint32_t>(x) >> 16) % 4) % count];
          });
      break;
    }
    case Shape::kReversedTies:
      for (std::size_t i = size; i-- > 0;) {
        v[i] = v[i / 8];
      }
      std::sort(v.rbegin(), v.rend());
      break;
    case Shape::kSortedTail:
      std::sort(at(size - std::min<std::size_t>(size, 40)), v.end());
      break;
  }
}

}  // namespace sort_shapes

#endif  // CIRCULAR_LIST_TESTS_SORT_SHAPES_HPP_
