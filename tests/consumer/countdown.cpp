// SPDX-License-Identifier: MIT
#include "countdown.hpp"

// Appends values while they stay positive, so zero or negative `from` returns an empty list.
circular_list::List Countdown(std::int32_t from) {
  circular_list::List list;
  for (std::int32_t i = from; i > 0; --i) {
    list.push_back(i);
  }
  return list;
}
