// SPDX-License-Identifier: MIT
// What the gdb pretty-printers are tried on: lists full, empty, moved from,
// and iterators on an element, at end() and on no list. gdb stops in
// look_here(), goes up to main and prints them (commands.gdb).

#include <iterator>
#include <utility>

#include <circular_list/list.hpp>

// Kept out of line, so that gdb has a call to stop in; it is handed the
// iterators, so that they are used.
[[gnu::noinline]] void look_here(const void* /*a*/, const void* /*b*/,
                                 const void* /*c*/) {
  asm volatile("");
}

int main() {
  circular_list::List list{10, 20, 30};
  const circular_list::List empty;
  circular_list::List moved{1, 2};
  const circular_list::List taken(std::move(moved));
  circular_list::List broken{1, 2, 3, 4};
  const circular_list::List::iterator second = std::next(list.begin());
  const circular_list::List::const_iterator end = list.cend();
  const circular_list::List::iterator none;
  look_here(&second, &end, &none);
  return 0;
}
