// SPDX-License-Identifier: MIT
// Writes list_driver's transcript from string literals, flushing at the same
// seven places: what the whole program would cost with no list at all.

#include <iostream>

int main() {
  std::cout << "Testing push_back...\n10 20: 10 20 " << std::endl;
  std::cout << "\nTesting back...\n20: 20" << std::endl;
  std::cout << "10 25: 10 25 " << std::endl;
  std::cout << "\nTesting constant back...\n25: 25" << std::endl;
  std::cout << "\nTesting pop_back...\n10: 10 " << std::endl;
  std::cout << ": " << std::endl;
  std::cout << "37: 37 " << std::endl;
  return 0;
}
