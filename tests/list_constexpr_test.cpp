// SPDX-License-Identifier: MIT
// List in constant expressions (C++20). Scripts of operations run against
// an array of values holding what the list should hold (the test's own:
// not every library's std::vector works in a constant expression, libc++ 14
// and libstdc++'s debug mode among them), and each is evaluated
// twice: in a static_assert, where the compiler refuses any undefined
// behaviour (a read of a released cell or of an unset field, a cell that is
// never released), and at run time, under the sanitizers and valgrind.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "sort_shapes.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::List;

// What a list should hold: a growable array of values, with the few
// members of std::vector the scripts use.
class Values {
 public:
  using value_type = std::int32_t;
  using iterator = std::int32_t*;
  using const_iterator = const std::int32_t*;

  constexpr Values() = default;
  constexpr Values(std::size_t n, std::int32_t value) { assign(n, value); }
  constexpr Values(std::initializer_list<std::int32_t> values) {
    insert(end(), values.begin(), values.end());
  }
  constexpr Values(const_iterator first, const_iterator last) {
    insert(end(), first, last);
  }
  constexpr Values(const Values& other) : Values(other.begin(), other.end()) {}
  constexpr Values& operator=(const Values& other) {
    if (this != &other) {
      Values copy(other);
      swap(copy);
    }
    return *this;
  }
  constexpr ~Values() { delete[] data_; }

  constexpr iterator begin() { return data_; }
  constexpr iterator end() { return data_ + size_; }
  [[nodiscard]] constexpr const_iterator begin() const { return data_; }
  [[nodiscard]] constexpr const_iterator end() const { return data_ + size_; }
  constexpr auto rbegin() { return std::reverse_iterator(end()); }
  constexpr auto rend() { return std::reverse_iterator(begin()); }
  [[nodiscard]] constexpr auto rbegin() const {
    return std::reverse_iterator(end());
  }
  [[nodiscard]] constexpr auto rend() const {
    return std::reverse_iterator(begin());
  }
  [[nodiscard]] constexpr std::size_t size() const { return size_; }
  [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
  constexpr std::int32_t& operator[](std::size_t i) { return data_[i]; }
  [[nodiscard]] constexpr std::int32_t front() const { return data_[0]; }
  [[nodiscard]] constexpr std::int32_t back() const { return data_[size_ - 1]; }

  constexpr void swap(Values& other) noexcept {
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
  constexpr void assign(std::size_t n, std::int32_t value) {
    clear();
    insert(end(), n, value);
  }
  constexpr void resize(std::size_t n, std::int32_t value = 0) {
    if (n < size_) {
      size_ = n;
    } else {
      insert(end(), n - size_, value);
    }
  }
  constexpr void push_back(std::int32_t value) { insert(end(), value); }
  constexpr void pop_back() { --size_; }
  constexpr iterator insert(const_iterator pos, std::int32_t value) {
    return insert(pos, 1, value);
  }
  constexpr iterator insert(const_iterator pos, std::size_t n,
                            std::int32_t value) {
    const std::size_t at = open(pos, n);
    std::fill(data_ + at, data_ + at + n, value);
    return data_ + at;
  }
  // [first, last) must not lie in this array.
  constexpr iterator insert(const_iterator pos, const_iterator first,
                            const_iterator last) {
    const std::size_t at = open(pos, static_cast<std::size_t>(last - first));
    std::copy(first, last, data_ + at);
    return data_ + at;
  }
  constexpr iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  constexpr iterator erase(const_iterator first, const_iterator last) {
    const auto at = first - data_;
    std::copy(last, const_iterator(end()), data_ + at);
    size_ -= static_cast<std::size_t>(last - first);
    return data_ + at;
  }
  template <typename Pred>
  constexpr void erase_if(Pred pred) {
    erase(std::remove_if(begin(), end(), pred), end());
  }

 private:
  // Makes room for n values at pos; returns where they go.
  constexpr std::size_t open(const_iterator pos, std::size_t n) {
    const auto at = static_cast<std::size_t>(pos - data_);
    if (size_ + n > capacity_) {
      grow(std::max(2 * capacity_, size_ + n));
    }
    std::copy_backward(data_ + at, data_ + size_, data_ + size_ + n);
    size_ += n;
    return at;
  }

  constexpr void grow(std::size_t capacity) {
    auto* const grown = new std::int32_t[capacity]();
    std::copy(data_, data_ + size_, grown);
    delete[] data_;
    data_ = grown;
    capacity_ = capacity;
  }

  std::int32_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Whether list holds exactly `expected`, walked forward by next and back
// by prev, so that a wrong link of either kind shows.
constexpr bool Holds(const List& list, const Values& expected) {
  auto want = expected.begin();
  for (auto it = list.begin(); it != list.end(); ++it, ++want) {
    if (want == expected.end() || *it != *want) {
      return false;
    }
  }
  if (want != expected.end()) {
    return false;
  }
  auto back = expected.rbegin();
  for (auto it = list.rbegin(); it != list.rend(); ++it, ++back) {
    if (*it != *back) {
      return false;
    }
  }
  return list.empty() == expected.empty() &&
         (expected.empty() ||
          (list.front() == expected.front() && list.back() == expected.back()));
}

// A small generator that runs in constant expressions.
class Random {
 public:
  constexpr explicit Random(std::uint32_t seed) : state_(seed | 1U) {}
  // A number in [0, bound).
  constexpr std::size_t below(std::size_t bound) {
    state_ ^= state_ << 13U;
    state_ ^= state_ >> 17U;
    state_ ^= state_ << 5U;
    return state_ % bound;
  }
  constexpr std::int32_t value() {
    return static_cast<std::int32_t>(below(9)) - 4;  // few, so that some tie
  }

 private:
  std::uint32_t state_;
};

constexpr auto At(List& list, std::size_t i) {
  return std::next(list.begin(), static_cast<std::ptrdiff_t>(i));
}
constexpr auto At(Values& values, std::size_t i) {
  return values.begin() + static_cast<std::ptrdiff_t>(i);
}

struct ByMagnitude {
  constexpr bool operator()(std::int32_t a, std::int32_t b) const {
    return (a < 0 ? -a : a) < (b < 0 ? -b : b);
  }
};

// The model's stable sort: a bottom-up merge sort, so that long lists stay
// within the compilers' budgets for a constant expression.
template <typename Less>
constexpr void StableSort(Values& values, Less less) {
  const std::size_t n = values.size();
  Values merged(n, 0);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t low = 0; low < n; low += 2 * width) {
      const std::size_t mid = std::min(low + width, n);
      const std::size_t high = std::min(low + 2 * width, n);
      std::size_t i = low;
      std::size_t j = mid;
      for (std::size_t k = low; k < high; ++k) {
        merged[k] = j < high && (i == mid || less(values[j], values[i]))
                        ? values[j++]
                        : values[i++];
      }
    }
    values.swap(merged);
  }
}

// The model's merge of sorted `from` into sorted `into`, into's first among
// equals.
template <typename Less>
constexpr void Merge(Values& into, Values& from, Less less) {
  Values merged(into.size() + from.size(), 0);
  std::merge(into.begin(), into.end(), from.begin(), from.end(), merged.begin(),
             less);
  into.swap(merged);
  from.clear();
}

// Runs `steps` operations drawn from seed on two lists and their models;
// true when every step leaves each list holding what its model holds.
constexpr bool Script(std::uint32_t seed, int steps) {
  Random random(seed);
  List lists[2];
  Values models[2];
  for (int step = 0; step < steps; ++step) {
    const std::size_t k = random.below(2);
    List& l = lists[k];
    Values& m = models[k];
    List& other = lists[1 - k];
    Values& other_model = models[1 - k];
    const std::size_t n = m.size();
    const std::size_t i = random.below(n + 1);
    const std::int32_t v = random.value();
    switch (random.below(24)) {
      case 0:
        l.push_back(v);
        m.push_back(v);
        break;
      case 1:
        l.push_front(v);
        m.insert(m.begin(), v);
        break;
      case 2:
        l.emplace_back(v);
        l.emplace_front(v);
        m.push_back(v);
        m.insert(m.begin(), v);
        break;
      case 3:
        if (n != 0) {
          l.pop_back();
          l.pop_front();
          m.pop_back();
          if (!m.empty()) {
            m.erase(m.begin());
          }
        }
        break;
      case 4:
        l.insert(At(l, i), 2, v);
        m.insert(At(m, i), 2, v);
        break;
      case 5: {
        const Values source = {v, 1, v};
        l.insert(At(l, i), source.begin(), source.end());
        l.insert(l.begin(), {7});
        m.insert(At(m, i), source.begin(), source.end());
        m.insert(m.begin(), 7);
        break;
      }
      case 6: {
        const Values source = {v, -v};
#if defined(__cpp_lib_ranges)
        l.insert_range(At(l, i), source);
        l.append_range(source);
        l.prepend_range(source);
#else
        l.insert(At(l, i), source.begin(), source.end());
        l.insert(l.end(), source.begin(), source.end());
        l.insert(l.begin(), source.begin(), source.end());
#endif
        m.insert(At(m, i), source.begin(), source.end());
        m.insert(m.end(), source.begin(), source.end());
        m.insert(m.begin(), source.begin(), source.end());
        break;
      }
      case 7:
        if (i < n) {
          l.erase(At(l, i));
          m.erase(At(m, i));
        }
        break;
      case 8: {
        const std::size_t j = i + random.below(n - i + 1);
        l.erase(At(l, i), At(l, j));
        m.erase(At(m, i), At(m, j));
        break;
      }
      case 9:
        l.resize(i + 1, v);
        m.resize(i + 1, v);
        l.resize(i);
        m.resize(i);
        break;
      case 10:
        l.swap(other);
        swap(l, other);
        swap(other, l);
        m.swap(other_model);
        break;
      case 11: {
        // All of other, one element of it, or a range of it.
        const std::size_t on = other_model.size();
        const std::size_t from = random.below(on + 1);
        const std::size_t to = from + random.below(on - from + 1);
        if (v < -1) {
          l.splice(At(l, i), other);
          m.insert(At(m, i), other_model.begin(), other_model.end());
          other_model.clear();
        } else if (v < 2 && from < on) {
          l.splice(At(l, i), other, At(other, from));
          m.insert(At(m, i), other_model[from]);
          other_model.erase(At(other_model, from));
        } else {
          l.splice(At(l, i), std::move(other), At(other, from), At(other, to));
          m.insert(At(m, i), At(other_model, from), At(other_model, to));
          other_model.erase(At(other_model, from), At(other_model, to));
        }
        break;
      }
      case 12: {
        // A range of this list to its front, or to its end.
        const std::size_t from = random.below(n + 1);
        const std::size_t to = from + random.below(n - from + 1);
        const bool to_front = from > 0;
        l.splice(to_front ? l.begin() : l.end(), l, At(l, from), At(l, to));
        const Values moved(At(m, from), At(m, to));
        m.erase(At(m, from), At(m, to));
        m.insert(to_front ? m.begin() : m.end(), moved.begin(), moved.end());
        break;
      }
      case 13:
        l.remove(v);
        m.erase_if([v](std::int32_t x) { return x == v; });
        break;
      case 14:
        erase_if(l, [v](std::int32_t x) { return x > v; });
        m.erase_if([v](std::int32_t x) { return x > v; });
        break;
      case 15: {
        const auto kept = std::unique(m.begin(), m.end());
        const auto removed = static_cast<List::size_type>(m.end() - kept);
        m.erase(kept, m.end());
        if (l.unique() != removed) {
          return false;
        }
        break;
      }
      case 16: {
        l.sort();
        other.sort();
        StableSort(m, [](std::int32_t a, std::int32_t b) { return a < b; });
        StableSort(other_model,
                   [](std::int32_t a, std::int32_t b) { return a < b; });
        l.merge(other);
        Merge(m, other_model,
              [](std::int32_t a, std::int32_t b) { return a < b; });
        break;
      }
      case 17:
        l.sort(ByMagnitude());
        other.sort(ByMagnitude());
        StableSort(m, ByMagnitude());
        StableSort(other_model, ByMagnitude());
        l.merge(std::move(other), ByMagnitude());
        Merge(m, other_model, ByMagnitude());
        break;
      case 18:
        l.reverse();
        std::reverse(m.begin(), m.end());
        break;
      case 19:
        l.assign(i, v);
        m.assign(i, v);
        break;
      case 20:
        l.assign(other.begin(), other.end());
        l = {v, v};
        l.assign({1, v});
#if defined(__cpp_lib_ranges)
        l.assign_range(other_model);
#else
        l.assign(other_model.begin(), other_model.end());
#endif
        m = other_model;
        break;
      case 21:
        l = other;
        m = other_model;
        break;
      case 22: {
        List taken(std::move(l));
        l = std::move(taken);
        // Each comparison of a copy, then of a list one element longer:
        // ==, !=, <, <=, >, >=.
        List copy(l);
        const bool equal[] = {copy == l, copy != l, copy<l, copy <= l, copy> l,
                              copy >= l};
        const bool want_equal[] = {true, false, false, true, false, true};
        const std::strong_ordering same = copy <=> l;
        copy.push_back(v);
        const bool less[] = {l == copy, l != copy, l<copy, l <= copy, l> copy,
                             l >= copy};
        const bool want_less[] = {false, true, true, true, false, false};
        for (std::size_t c = 0; c < 6; ++c) {
          if (equal[c] != want_equal[c] || less[c] != want_less[c]) {
            return false;
          }
        }
        if (same != std::strong_ordering::equal ||
            (l <=> copy) != std::strong_ordering::less) {
          return false;
        }
        break;
      }
      case 23: {
        const List made[] = {List(i), List(i, v), List(m.begin(), m.end()),
                             List({v, 2})};
        const Values expected[] = {Values(i, 0), Values(i, v), m, Values{v, 2}};
        for (std::size_t c = 0; c < 4; ++c) {
          if (!Holds(made[c], expected[c])) {
            return false;
          }
        }
        break;
      }
      default:
        return false;
    }
    if (!Holds(lists[0], models[0]) || !Holds(lists[1], models[1])) {
      return false;
    }
  }
  return true;
}

static_assert(Script(1, 300));
static_assert(Script(2, 300));
static_assert(Script(3, 300));

// sort() down each of its ways, against the model's stable sort: the merge
// sort below 512 cells; from there, in no order the radix sort, in order
// left as it is, descending (with ties or not) taken in reverse, and a long
// run in order with the rest sorted apart and merged in, the rest going the
// same ways once more where it is long (rising, then falling): every shape
// of sort_shapes.hpp, made of values spread over every byte, negative ones
// included.
constexpr bool SortsLongLists(std::size_t n) {
  Random random(static_cast<std::uint32_t>(n));
  for (const sort_shapes::ShapeInfo& shape : sort_shapes::kShapes) {
    Values values;
    for (std::size_t i = 0; i < n; ++i) {
      values.push_back(static_cast<std::int32_t>(
          static_cast<std::uint32_t>(random.below(1U << 16U)) * 40503U));
    }
    sort_shapes::make(shape.shape, values);
    List list(values.begin(), values.end());
    list.sort();
    StableSort(values, [](std::int32_t a, std::int32_t b) { return a < b; });
    if (!Holds(list, values)) {
      return false;
    }
  }
  return true;
}

static_assert(SortsLongLists(100));
static_assert(SortsLongLists(600));
static_assert(SortsLongLists(1200));

TEST(ListConstexprTest, ScriptsHoldAtRunTimeToo) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    EXPECT_TRUE(Script(seed, 300));
  }
}

TEST(ListConstexprTest, LongSortsHoldAtRunTimeToo) {
  for (const std::size_t n : {0U, 1U, 2U, 511U, 512U, 600U, 1031U, 1200U}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(SortsLongLists(n));
  }
}

}  // namespace

#if defined(__cpp_constexpr_dynamic_alloc)
namespace {

// The sorts run in constant evaluation, on a ring of cells of the test's
// own in an array: sort()'s every way (the merge sort of a short ring, the
// radix sort, a descending start taken in reverse, a long run in order
// merged with the rest sorted apart) and the merge sort by an order.
namespace constant {

struct Cell {
  using value_type = std::int32_t;
  std::int32_t value;
  Cell* next;
  Cell* prev;
};
// Constant evaluation never asks for sort()'s temporary array.
struct NoMemory {
  template <typename Word>
  static Word* allocate_words(std::size_t /*n*/) noexcept {
    return nullptr;
  }
  template <typename Word>
  static void deallocate_words(Word* /*words*/, std::size_t /*n*/) noexcept {}
};

// Sorts n values made by value_at(i) (n at most 600) and says whether the
// ring came out sound, in order by `before` and stable: equal values in
// the order of their cells in the array.
template <typename ValueAt, typename Sort, typename Before>
constexpr bool Sorts(std::size_t n, ValueAt value_at, Sort sort,
                     Before before) {
  std::array<Cell, 601> cells{};
  Cell* const s = &cells[n];
  s->next = s;
  s->prev = s;
  for (std::size_t i = 0; i < n; ++i) {
    cells[i] = Cell{value_at(i), s, s->prev};
    s->prev->next = &cells[i];
    s->prev = &cells[i];
  }
  sort(s);
  std::size_t count = 0;
  for (const Cell* cell = s->next; cell != s; cell = cell->next, ++count) {
    if (cell->next->prev != cell || count > n) {
      return false;
    }
    const Cell* const next = cell->next;
    if (next != s && (before(next->value, cell->value) ||
                      (!before(cell->value, next->value) && next < cell))) {
      return false;
    }
  }
  return count == n && s->next->prev == s;
}

constexpr std::int32_t Drawn(std::size_t i) {
  std::uint32_t state = 12345;
  for (std::size_t k = 0; k <= i % 97; ++k) {
    state = state * 1664525U + 1013904223U;
  }
  // Equal for cells 97 apart within a run of 200, and the same in the third
  // digit in all.
  return static_cast<std::int32_t>((state & 0xFF00FF00U) |
                                   static_cast<std::uint32_t>(i / 200));
}

constexpr auto kSort = [](Cell* s) {
  NoMemory memory;
  circular_list::detail::DigitSort<Cell>::sort(s, memory);
};
constexpr auto kLess = [](std::int32_t a, std::int32_t b) { return a < b; };

static_assert(Sorts(600, Drawn, kSort, kLess), "radix sort");
static_assert(Sorts(100, Drawn, kSort, kLess), "merge sort");
static_assert(Sorts(
                  600,
                  [](std::size_t i) {
                    return static_cast<std::int32_t>(600 - i) / 4;
                  },
                  kSort, kLess),
              "descending with ties, taken in reverse");
static_assert(Sorts(
                  600,
                  [](std::size_t i) {
                    return i < 300 ? static_cast<std::int32_t>(i)
                                   : Drawn(i) % 300;
                  },
                  kSort, kLess),
              "the first half in order, merged with the rest");
static_assert(Sorts(
                  600, Drawn,
                  [](Cell* s) {
                    auto greater = [](std::int32_t a, std::int32_t b) {
                      return b < a;
                    };
                    circular_list::detail::merge_sort(s, greater);
                  },
                  [](std::int32_t a, std::int32_t b) { return b < a; }),
              "merge sort by an order");

}  // namespace constant

}  // namespace
#endif
