// SPDX-License-Identifier: MIT
// Uses the container as a library: fills a list (in a library of its own),
// reads it with a range-for and a standard algorithm, changes it with the list
// operations, copies, compares and moves it, and prints it.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <utility>

#include "container/list.hpp"  // the consumer's own
#include "countdown.hpp"
#include <circular_list/list.hpp>

int main() {
  circular_list::List list = Countdown(3);
  std::int32_t sum = 0;
  for (const std::int32_t value : list) {
    sum += value;
  }
  const bool has_two = std::find(list.begin(), list.end(), 2) != list.end();

  // 3 2 1, then 0 before the 2 and 7 9 from another list at the front.
  list.insert(std::find(list.begin(), list.end(), 2), 0);
  circular_list::List more{7, 9};
  list.splice(list.begin(), more);
  const circular_list::List unsorted = list;
  list.sort();
  const auto odd = erase_if(list, [](std::int32_t v) { return v % 2 != 0; });

  const circular_list::List moved = std::move(list);
  // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from list is empty.
  const bool moved_from_empty = list.empty();
  std::cout << "sum " << sum << ", has 2: " << has_two
            << ", moved-from empty: " << moved_from_empty
            << ", odd removed: " << odd << ", front " << moved.front()
            << ", copy kept: " << (unsorted != moved) << '\n';
  unsorted.print();
  moved.print(std::cout);
  std::cout << consumer::kOwnList << '\n';
  return 0;
}
