// SPDX-License-Identifier: MIT
// Runs a fixed script against one List and writes a transcript in which each
// check is a label stating the expected values, a colon and a blank, and then
// what the list actually holds or gives.
//
// Exit status: 0 once the transcript is written; 1, with a line on standard
// error, when memory runs out or standard output cannot be written.

#include <iostream>
#include <new>  // std::bad_alloc

#include <circular_list/list.hpp>

using circular_list::List;

int main() try {
  std::cout << "Testing push_back...\n";
  List list;
  const std::int32_t ten = 10;
  const std::int32_t twenty = 20;
  list.push_back(ten);
  list.push_back(twenty);
  std::cout << "10 20: ";
  list.print();

  std::cout << "\nTesting back...\n";
  std::cout << "20: " << list.back() << std::endl;
  list.back() = 25;
  std::cout << "10 25: ";
  list.print();

  std::cout << "\nTesting constant back...\n";
  const List& view = list;
  std::cout << "25: " << view.back() << std::endl;

  std::cout << "\nTesting pop_back...\n";
  list.pop_back();
  std::cout << "10: ";
  list.print();
  list.pop_back();
  std::cout << ": ";
  list.print();
  const std::int32_t thirty_seven = 37;
  list.push_back(thirty_seven);
  std::cout << "37: ";
  list.print();

  if (!std::cout) {
    std::cerr << "list_driver: cannot write to standard output\n";
    return 1;
  }
  return 0;
} catch (const std::bad_alloc&) {
  std::cerr << "list_driver: out of memory\n";
  return 1;
}
