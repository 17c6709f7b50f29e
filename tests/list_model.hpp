// SPDX-License-Identifier: MIT
#ifndef TESTS_LIST_MODEL_HPP_
#define TESTS_LIST_MODEL_HPP_

// Runs a script of operations, read from bytes, on two Lists and on two
// std::lists side by side. After every step each List must hold what its
// std::list holds, in a sound ring, and every iterator held across the steps
// must still stand on its element. The random-script test and the fuzz
// target both drive it.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <ranges>
#include <sstream>
#include <string>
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
  // 0 to n.
  std::size_t upto(std::size_t n) { return byte() % (n + 1); }
  // 0 to n values.
  std::vector<std::int32_t> values(std::size_t n) {
    std::vector<std::int32_t> drawn(upto(n));
    std::generate(drawn.begin(), drawn.end(), [this] { return value(); });
    return drawn;
  }
  // Mostly one of seven small values, so that equal elements are common,
  // now and then one end of the range.
  std::int32_t value() {
    const std::uint8_t b = byte();
    if (b >= 250) {
      return b % 2 == 0 ? kMin : kMax;
    }
    return static_cast<std::int32_t>(b % 7) - 3;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Orders by value, by value the other way round, or by value / 4 alone,
// where sorting and merging must keep equal keys in their order.
inline bool ByKey(std::int32_t a, std::int32_t b) { return a / 4 < b / 4; }
inline bool Near(std::int32_t a, std::int32_t b) {
  const std::int64_t d = std::int64_t{a} - b;
  return d >= -1 && d <= 1;  // not transitive, so unique()'s reference shows
}

class Runner {
 public:
  // Applies the next operation of the script. Returns what was found wrong
  // after it, or nothing.
  std::string step(Script& script) {
    int op = script.byte() % (kOperations + 8);
    const int t = script.byte() % 2;
    if (op >= kOperations) {
      // Growing and holding more often than the rest keeps the lists long
      // enough for sort and merge to matter, and iterators held.
      op = op < kOperations + 3 ? 7 : op < kOperations + 6 ? 6 : 29;
    }
    if (models_[0].size() + models_[1].size() > kLongest) {
      op = kShrink;  // keeps the checks after each step cheap
    }
    const std::string wrong = apply(op, lists_[t], models_[t], lists_[1 - t],
                                    models_[1 - t], t, script);
    return wrong.empty() ? check() : wrong;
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
      const auto [i, index] = locate(held.model);
      if (i < 0) {
        return "a held iterator's element is gone from the model";
      }
      if (std::next(lists_[i].begin(), static_cast<std::ptrdiff_t>(index)) !=
              List::iterator(held.it) ||
          *held.it != *held.model) {
        return "a held iterator left its element";
      }
    }
    return "";
  }

 private:
  static constexpr int kOperations = 32;
  static constexpr int kShrink = 11;  // erase of a range
  static constexpr std::size_t kLongest = 96;

  struct Held {
    List::iterator it;
    Model::iterator model;
  };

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

  // Stops holding the iterators of list t whose element, at `index`, the
  // next operation erases.
  template <typename Dies>
  void forget(int t, Dies dies) {
    std::erase_if(held_, [&](const Held& held) {
      const auto [i, index] = locate(held.model);
      return i == t && dies(index, *held.model);
    });
  }
  void forget_all(int t) {
    forget(t, [](std::size_t, std::int32_t) { return true; });
  }

  // Where an iterator returned by an operation on `list` stands, next to
  // the model's.
  static std::string same_place(const List& list, List::const_iterator it,
                                const Model& model, Model::const_iterator m) {
    const auto expected = std::distance(model.begin(), m);
    List::const_iterator walk = list.begin();
    for (std::ptrdiff_t i = 0; i < expected; ++i) {
      if (walk == list.end()) {
        return "returned iterator out of the list";
      }
      ++walk;
    }
    return walk == it ? "" : "returned iterator at the wrong place";
  }

  static std::string same_count(std::size_t got, std::size_t expected) {
    return got == expected ? ""
                           : "counted " + std::to_string(got) + ", not " +
                                 std::to_string(expected);
  }

  static List::iterator at(List& list, std::size_t index) {
    return std::next(list.begin(), static_cast<std::ptrdiff_t>(index));
  }
  static Model::iterator at(Model& model, std::size_t index) {
    return std::next(model.begin(), static_cast<std::ptrdiff_t>(index));
  }

  std::string apply(int op, List& x, Model& mx, List& y, Model& my, int t,
                    Script& script) {
    const std::size_t n = mx.size();
    switch (op) {
      case 0: {
        const std::int32_t v = script.value();
        x.push_back(v);
        mx.push_back(v);
        return "";
      }
      case 1: {
        const std::int32_t v = script.value();
        x.push_front(v);
        mx.push_front(v);
        return "";
      }
      case 2:
        forget(t, [n](std::size_t i, std::int32_t) { return i + 1 == n; });
        x.pop_back();
        if (n != 0) {
          mx.pop_back();
        }
        return "";
      case 3:
        forget(t, [](std::size_t i, std::int32_t) { return i == 0; });
        x.pop_front();
        if (n != 0) {
          mx.pop_front();
        }
        return "";
      case 4: {
        const std::int32_t v = script.value();
        const bool front = script.byte() % 2 == 0;
        if (front) {
          mx.emplace_front(v);
          return &x.emplace_front(v) == &x.front() ? "" : "emplace_front()";
        }
        mx.emplace_back(v);
        return &x.emplace_back(v) == &x.back() ? "" : "emplace_back()";
      }
      case 5: {
        const std::size_t p = script.upto(n);
        const std::int32_t v = script.value();
        const bool emplace = script.byte() % 2 == 0;
        const auto got =
            emplace ? x.emplace(at(x, p), v) : x.insert(at(x, p), v);
        const auto expected = mx.insert(at(mx, p), v);
        return same_place(x, got, mx, expected);
      }
      case 6: {
        const std::size_t p = script.upto(n);
        const std::size_t count = script.upto(7);
        const std::int32_t v = script.value();
        const auto got = x.insert(at(x, p), count, v);
        return same_place(x, got, mx, mx.insert(at(mx, p), count, v));
      }
      case 7: {
        const std::size_t p = script.upto(n);
        const std::vector<std::int32_t> values = script.values(7);
        if (script.byte() % 2 == 0) {
          const auto got = x.insert(at(x, p), values.begin(), values.end());
          return same_place(x, got, mx,
                            mx.insert(at(mx, p), values.begin(), values.end()));
        }
        // A single-pass range.
        std::istringstream in(Spaced(values));
        const auto got =
            x.insert(at(x, p), std::istream_iterator<std::int32_t>(in),
                     std::istream_iterator<std::int32_t>());
        return same_place(x, got, mx,
                          mx.insert(at(mx, p), values.begin(), values.end()));
      }
      case 8: {
        const std::size_t p = script.upto(n);
        const std::int32_t v = script.value();
        const std::int32_t w = script.value();
        const auto got = x.insert(at(x, p), {v, w});
        return same_place(x, got, mx, mx.insert(at(mx, p), {v, w}));
      }
      case 9: {
        if (n == 0) {
          return "";
        }
        const std::size_t p = script.upto(n - 1);
        forget(t, [p](std::size_t i, std::int32_t) { return i == p; });
        const auto got = x.erase(at(x, p));
        return same_place(x, got, mx, mx.erase(at(mx, p)));
      }
      case 11: {
        const std::size_t first = script.upto(n);
        const std::size_t last = first + script.upto(n - first);
        forget(t, [first, last](std::size_t i, std::int32_t) {
          return first <= i && i < last;
        });
        const auto got = x.erase(at(x, first), at(x, last));
        return same_place(x, got, mx, mx.erase(at(mx, first), at(mx, last)));
      }
      case 10:
        forget_all(t);
        x.clear();
        mx.clear();
        return "";
      case 12: {
        const std::size_t size = script.upto(n + 3);
        forget(t, [size](std::size_t i, std::int32_t) { return i >= size; });
        if (script.byte() % 2 == 0) {
          x.resize(size);
          mx.resize(size);
        } else {
          const std::int32_t v = script.value();
          x.resize(size, v);
          mx.resize(size, v);
        }
        return "";
      }
      case 13: {
        const std::size_t p = script.upto(n);
        if (script.byte() % 2 == 0) {
          x.splice(at(x, p), y);
          mx.splice(at(mx, p), my);
        } else {
          x.splice(at(x, p), std::move(y));
          mx.splice(at(mx, p), std::move(my));
        }
        return "";
      }
      case 14: {
        // One element, from the other list or from within this one.
        const bool within = script.byte() % 2 == 0;
        List& from = within ? x : y;
        Model& mfrom = within ? mx : my;
        if (mfrom.empty()) {
          return "";
        }
        const std::size_t i = script.upto(mfrom.size() - 1);
        const std::size_t p = script.upto(n);
        x.splice(at(x, p), from, at(from, i));
        mx.splice(at(mx, p), mfrom, at(mfrom, i));
        return "";
      }
      case 15: {
        // A range, from the other list or from within this one, where the
        // position lies outside it.
        const bool within = script.byte() % 2 == 0;
        List& from = within ? x : y;
        Model& mfrom = within ? mx : my;
        const std::size_t first = script.upto(mfrom.size());
        const std::size_t last = first + script.upto(mfrom.size() - first);
        std::size_t p = script.upto(within ? n - (last - first) : n);
        if (within && p >= first) {
          p += last - first;
        }
        if (script.byte() % 2 == 0) {
          x.splice(at(x, p), from, at(from, first), at(from, last));
        } else {
          x.splice(at(x, p), std::move(from), at(from, first), at(from, last));
        }
        mx.splice(at(mx, p), mfrom, at(mfrom, first), at(mfrom, last));
        return "";
      }
      case 16: {
        const std::int32_t v = script.value();
        forget(t, [v](std::size_t, std::int32_t e) { return e == v; });
        const bool free = script.byte() % 2 == 0;
        const std::size_t got = free ? erase(x, v) : x.remove(v);
        return same_count(got, mx.remove(v));
      }
      case 17: {
        const std::int32_t v = script.value();
        const auto below = [v](std::int32_t e) { return e < v; };
        forget(t, [&](std::size_t, std::int32_t e) { return below(e); });
        const bool free = script.byte() % 2 == 0;
        const std::size_t got = free ? erase_if(x, below) : x.remove_if(below);
        return same_count(got, mx.remove_if(below));
      }
      case 18: {
        const bool near = script.byte() % 2 == 0;
        // The elements unique() erases: those that match the last one kept.
        std::vector<bool> erased(n, false);
        auto kept = mx.begin();
        std::size_t i = 0;
        for (auto it = mx.begin(); it != mx.end(); ++it, ++i) {
          if (it != kept && (near ? Near(*kept, *it) : *kept == *it)) {
            erased[i] = true;
          } else {
            kept = it;
          }
        }
        forget(t, [&erased](std::size_t e, std::int32_t) { return erased[e]; });
        if (near) {
          const std::size_t got = x.unique(Near);
          return same_count(got, mx.unique(Near));
        }
        const std::size_t got = x.unique();
        return same_count(got, mx.unique());
      }
      case 19:
        switch (script.byte() % 3) {
          case 0:
            x.sort();
            mx.sort();
            break;
          case 1:
            x.sort(std::greater<>());
            mx.sort(std::greater<>());
            break;
          default:
            x.sort(ByKey);
            mx.sort(ByKey);
        }
        return "";
      case 20: {
        // Both lists sorted by one order first, as merge() requires.
        const bool self = script.byte() % 8 == 0;
        const bool rvalue = script.byte() % 2 == 0;
        switch (script.byte() % 3) {
          case 0:
            x.sort();
            y.sort();
            mx.sort();
            my.sort();
            if (self) {
              x.merge(x);
              mx.merge(mx);
            } else if (rvalue) {
              x.merge(std::move(y));
              mx.merge(std::move(my));
            } else {
              x.merge(y);
              mx.merge(my);
            }
            break;
          case 1:
            x.sort(std::greater<>());
            y.sort(std::greater<>());
            mx.sort(std::greater<>());
            my.sort(std::greater<>());
            x.merge(y, std::greater<>());
            mx.merge(my, std::greater<>());
            break;
          default:
            x.sort(ByKey);
            y.sort(ByKey);
            mx.sort(ByKey);
            my.sort(ByKey);
            if (rvalue) {
              x.merge(std::move(y), ByKey);
              mx.merge(std::move(my), ByKey);
            } else {
              x.merge(y, ByKey);
              mx.merge(my, ByKey);
            }
        }
        return "";
      }
      case 21:
        x.reverse();
        mx.reverse();
        return "";
      case 22: {
        forget_all(t);
        const std::vector<std::int32_t> values = script.values(n + 2);
        const std::int32_t v = values.empty() ? 0 : values.front();
        switch (script.byte() % 5) {
          case 0:
            x.assign(values.size(), v);
            mx.assign(values.size(), v);
            break;
          case 1:
            x.assign(values.begin(), values.end());
            mx.assign(values.begin(), values.end());
            break;
          case 2: {
            std::istringstream in(Spaced(values));
            x.assign(std::istream_iterator<std::int32_t>(in),
                     std::istream_iterator<std::int32_t>());
            mx.assign(values.begin(), values.end());
            break;
          }
          case 3:
            x.assign({v, 1, v});
            mx.assign({v, 1, v});
            break;
          default:
            x = {v, 2};
            mx = {v, 2};
        }
        return "";
      }
      case 23:
        forget_all(t);
        if (script.byte() % 4 == 0) {
          const List& same = x;
          // cppcheck-suppress selfAssignment ; assigning a list to itself
          x = same;
        } else {
          x = y;
          mx = my;
        }
        return "";
      case 24:
        forget_all(t);
        x = List(y);
        mx = Model(my);
        return "";
      case 25:
        forget_all(t);
        x = std::move(y);
        mx = std::move(my);
        my.clear();
        return "";
      case 26: {
        // Leaves x with no ring of its own: y takes over its elements.
        forget_all(1 - t);
        {
          List taken(std::move(x));
          y = std::move(taken);
        }
        Model taken(std::move(mx));
        my = std::move(taken);
        mx.clear();
        return "";
      }
      case 27:
        switch (script.byte() % 3) {
          case 0:
            x.swap(y);
            break;
          case 1:
            swap(x, y);
            break;
          default:
            std::swap(x, y);
        }
        mx.swap(my);
        return "";
      case 28: {
        if (n == 0) {
          return "";
        }
        const std::int32_t v = script.value();
        switch (script.byte() % 3) {
          case 0:
            x.front() = v;
            mx.front() = v;
            break;
          case 1:
            x.back() = v;
            mx.back() = v;
            break;
          default: {
            const std::size_t p = script.upto(n - 1);
            *at(x, p) = v;
            *at(mx, p) = v;
          }
        }
        return "";
      }
      case 29: {
        if (n == 0 || held_.size() >= 6) {
          return "";
        }
        const std::size_t p = script.upto(n - 1);
        held_.push_back({at(x, p), at(mx, p)});
        return "";
      }
      case 30:
        return compare(x, mx, y, my);
      default:
        return read(x, mx);
    }
  }

  static std::string compare(const List& x, const Model& mx, const List& y,
                             const Model& my) {
    if ((x == y) != (mx == my) || (x != y) != (mx != my) ||
        (x < y) != (mx < my) || (x <= y) != (mx <= my) ||
        (x > y) != (mx > my) || (x >= y) != (mx >= my) ||
        (x <=> y) != (mx <=> my)) {
      return "comparison disagrees";
    }
    return "";
  }

  // What a reader sees: both ends, the count, reverse iteration and print().
  static std::string read(const List& x, const Model& mx) {
    if (!mx.empty() && (x.front() != mx.front() || x.back() != mx.back())) {
      return "front() or back()";
    }
    if (std::ranges::distance(x) != static_cast<std::ptrdiff_t>(mx.size())) {
      return "distance";
    }
    if (!std::equal(x.crbegin(), x.crend(), mx.crbegin(), mx.crend())) {
      return "reverse iteration";
    }
    CapturedOutput captured;
    std::ostream out(&captured);
    x.print(out);
    if (captured.str() != Spaced(mx) + '\n' || captured.flushes != 1) {
      return "print()";
    }
    return "";
  }

  List lists_[2];
  Model models_[2];
  std::vector<Held> held_;
};

}  // namespace list_model

#endif  // TESTS_LIST_MODEL_HPP_
