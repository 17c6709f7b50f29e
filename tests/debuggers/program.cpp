// SPDX-License-Identifier: MIT
// What the gdb printers and the lldb formatters are tried on: lists full
// (a negative element among them), empty, moved from and long, lists whose
// rings the debugger breaks on purpose, and iterators on an element, at end()
// and on no list. The debugger stops in look_here(), then goes up to main,
// which sees a global List too (gdb_commands.txt, lldb_commands.txt).

#include <cstdint>  // std::int32_t
#include <initializer_list>
#include <iterator>  // std::next
#include <memory>    // std::make_unique
#include <utility>   // std::move

#include <circular_list/list.hpp>

namespace {

circular_list::List counted(std::int32_t n) {
  circular_list::List list;
  for (std::int32_t i = 0; i < n; ++i) {
    list.push_back(i);
  }
  return list;
}

}  // namespace

// A List no frame holds, for an end() that only a global names.
circular_list::List global_list{7, 8, 9};

// Kept out of line, so that the debugger has a call to stop in. It sees
// `seen` only through a reference, the List of `four_end` only in its
// caller, and the Lists of `lone_end` and `hidden_end` nowhere.
[[gnu::noinline]] void look_here(
    const circular_list::List& seen,
    circular_list::List::const_iterator seen_end,
    circular_list::List::const_iterator four_end,
    circular_list::List::const_iterator lone_end,
    circular_list::List::const_iterator hidden_end) {
  asm volatile(""
               :
               : "r"(&seen), "r"(&seen_end), "r"(&four_end), "r"(&lone_end),
                 "r"(&hidden_end)
               : "memory");
}

int main() {
  circular_list::List list{10, -20, 30};
  const circular_list::List empty;
  circular_list::List moved{1, 2};
  const circular_list::List taken(std::move(moved));
  const circular_list::List four{1, 2, 3, 4};
  // Lists that no frame holds.
  const auto lone = std::make_unique<circular_list::List>();
  const auto hidden = std::make_unique<circular_list::List>(
      std::initializer_list<std::int32_t>{5, 6});
  // As many cells as a walk follows at most, one more, and ten times that.
  const circular_list::List bound = counted(100000);
  const circular_list::List longer = counted(100001);
  const circular_list::List million = counted(1000000);
  // The debugger breaks these rings, each in its own way.
  circular_list::List cut{1, 2, 3, 4};
  circular_list::List nulled{1, 2, 3};
  circular_list::List backward{1, 2, 3};
  circular_list::List astray{1, 2};
  circular_list::List unclosed{1, 2, 3};
  circular_list::List unreadable{5};
  const circular_list::List::iterator second = std::next(list.begin());
  const circular_list::List::const_iterator end = list.cend();
  const circular_list::List::const_iterator empty_end = empty.end();
  const circular_list::List::iterator global_end = global_list.end();
  circular_list::List::iterator none;
  look_here(list, end, four.end(), lone->end(), hidden->end());
  asm volatile(""
               :
               : "r"(&second), "r"(&empty_end), "r"(&global_end), "r"(&none),
                 "r"(&cut), "r"(&nulled), "r"(&backward), "r"(&astray),
                 "r"(&unclosed), "r"(&unreadable)
               : "memory");
  return 0;
}
