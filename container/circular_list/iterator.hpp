// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_ITERATOR_HPP_
#define CIRCULAR_LIST_ITERATOR_HPP_

// The iterator of a list: one pointer to a cell, which reads its value and
// follows its links. A cell is anything with a `value` of its
// `value_type` and the pointers `next` and `prev`.

#include <cstddef>      // std::ptrdiff_t
#include <iterator>     // std::bidirectional_iterator_tag
#include <memory>       // std::addressof
#include <type_traits>  // std::conditional_t, std::enable_if_t

#include "config.hpp"  // CIRCULAR_LIST_CONSTEXPR

namespace circular_list {

template <typename T, typename Allocator>
class BasicList;

namespace detail {

// Walks the ring in either direction; end() is the sentinel. An iterator
// reads and writes its element, a const_iterator (kConst) only reads it,
// and an iterator converts to a const_iterator.
template <typename Cell, bool kConst>
class Iterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = typename Cell::value_type;
  using difference_type = std::ptrdiff_t;
  using pointer = std::conditional_t<kConst, const value_type*, value_type*>;
  using reference = std::conditional_t<kConst, const value_type&, value_type&>;

  // A value-initialised iterator belongs to no list; any two compare equal.
  Iterator() noexcept = default;

  template <bool kTo, std::enable_if_t<kTo && !kConst, int> = 0>
  CIRCULAR_LIST_CONSTEXPR operator Iterator<Cell, kTo>() const noexcept {
    return Iterator<Cell, kTo>(cell_);
  }

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR reference operator*() const noexcept {
    return cell_->value;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR pointer operator->() const noexcept {
    return std::addressof(cell_->value);
  }

  CIRCULAR_LIST_CONSTEXPR Iterator& operator++() noexcept {
    cell_ = cell_->next;
    return *this;
  }
  CIRCULAR_LIST_CONSTEXPR Iterator operator++(int) noexcept {
    const Iterator before = *this;
    ++*this;
    return before;
  }
  CIRCULAR_LIST_CONSTEXPR Iterator& operator--() noexcept {
    cell_ = cell_->prev;
    return *this;
  }
  CIRCULAR_LIST_CONSTEXPR Iterator operator--(int) noexcept {
    const Iterator before = *this;
    --*this;
    return before;
  }

  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator==(
      Iterator a, Iterator b) noexcept {
    return a.cell_ == b.cell_;
  }
  [[nodiscard]] CIRCULAR_LIST_CONSTEXPR friend bool operator!=(
      Iterator a, Iterator b) noexcept {
    return a.cell_ != b.cell_;
  }

 private:
  template <typename, typename>
  friend class circular_list::BasicList;
  friend class Iterator<Cell, !kConst>;
  CIRCULAR_LIST_CONSTEXPR explicit Iterator(Cell* cell) noexcept
      : cell_(cell) {}

  Cell* cell_ = nullptr;
};

}  // namespace detail
}  // namespace circular_list

#endif  // CIRCULAR_LIST_ITERATOR_HPP_
