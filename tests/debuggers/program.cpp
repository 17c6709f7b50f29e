// SPDX-License-Identifier: MIT
// What the gdb printers and the lldb formatters are tried on: lists full
// (a negative element among them), empty, moved from and long, lists whose
// rings the debugger breaks on purpose, and iterators on an element, at end()
// and on no list; lists of strings, of records and of 64-bit values, and a
// list over an allocator with state, each element shown as the debugger
// shows its type. The debugger stops in look_here(), then goes up to main,
// which sees a global List too (gdb_commands.txt, lldb_commands.txt).

#include <cstddef>  // std::size_t, std::max_align_t
#include <cstdint>  // std::int32_t, std::int64_t, INT64_MAX
#include <initializer_list>
#include <iterator>  // std::next, std::prev
#include <memory>    // std::make_unique
#include <new>       // std::bad_alloc
#include <string>
#include <utility>  // std::move

#include <circular_list/list.hpp>

// A record, shown field by field.
struct Part {
  std::int32_t id;
  double weight;
  char grade;
};

// A record that holds a string, shown with the string's own printer.
struct Entry {
  std::string key;
  std::int32_t count;
};

// Where an Arena's allocators take their blocks from: one buffer, handed
// out in order and never taken back.
struct Arena {
  alignas(std::max_align_t) unsigned char bytes[1024];
  std::size_t used = 0;
};

// An allocator with state: the arena it takes every block from. Two are
// equal where they share an arena.
template <typename T>
struct ArenaAllocator {
  using value_type = T;

  explicit ArenaAllocator(Arena& arena) noexcept : arena(&arena) {}
  template <typename U>
  // NOLINTNEXTLINE(google-explicit-constructor): as allocators convert
  ArenaAllocator(const ArenaAllocator<U>& other) noexcept
      : arena(other.arena) {}

  T* allocate(std::size_t n) {
    const std::size_t start =
        (arena->used + alignof(T) - 1) / alignof(T) * alignof(T);
    if (start + n * sizeof(T) > sizeof arena->bytes) {
      throw std::bad_alloc();
    }
    arena->used = start + n * sizeof(T);
    return reinterpret_cast<T*>(arena->bytes + start);
  }
  void deallocate(T* /*unused*/, std::size_t /*unused*/) noexcept {}

  friend bool operator==(const ArenaAllocator& a,
                         const ArenaAllocator& b) noexcept {
    return a.arena == b.arena;
  }
  friend bool operator!=(const ArenaAllocator& a,
                         const ArenaAllocator& b) noexcept {
    return a.arena != b.arena;
  }

  Arena* arena;
};

using Words = circular_list::BasicList<std::string>;
using Parts = circular_list::BasicList<Part>;
using Entries = circular_list::BasicList<Entry>;
using Wide = circular_list::BasicList<std::int64_t>;
using InArena =
    circular_list::BasicList<std::int32_t, ArenaAllocator<std::int32_t>>;

// The iterators by names of the program's own: lldb names a member type of
// a template's instance (List::iterator) through the instance's arguments,
// which compilers spell apart (std::allocator<int>, std::allocator<>).
using ListIterator = circular_list::List::iterator;
using ListConstIterator = circular_list::List::const_iterator;
using WordIterator = Words::const_iterator;
using PartIterator = Parts::const_iterator;
using EntryIterator = Entries::const_iterator;
using WideIterator = Wide::const_iterator;
using InArenaIterator = InArena::const_iterator;

namespace {

circular_list::List counted(std::int32_t n) {
  circular_list::List list;
  for (std::int32_t i = 0; i < n; ++i) {
    list.push_back(i);
  }
  return list;
}

// Keeps each of `values` in memory, where the debugger reads it.
void keep_one(const void* value) { asm volatile("" : : "r"(value) : "memory"); }
template <typename... Values>
void keep(const Values&... values) {
  (keep_one(&values), ...);
}

}  // namespace

// A List no frame holds, for an end() that only a global names.
circular_list::List global_list{7, 8, 9};

// Kept out of line, so that the debugger has a call to stop in. It sees
// `seen` only through a reference, the List of `four_end` only in its
// caller, and the Lists of `lone_end` and `hidden_end` nowhere.
[[gnu::noinline]] void look_here(const circular_list::List& seen,
                                 ListConstIterator seen_end,
                                 ListConstIterator four_end,
                                 ListConstIterator lone_end,
                                 ListConstIterator hidden_end) {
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
  const ListIterator second = std::next(list.begin());
  const ListConstIterator end = list.cend();
  const ListConstIterator empty_end = empty.end();
  const ListIterator global_end = global_list.end();
  ListIterator none;
  // An element that holds 0, as a scalar sentinel does.
  const ListConstIterator zero = bound.begin();

  // Lists of other types: strings (one kept in place, one on the heap),
  // records, values past 32 bits, and 32-bit values over an allocator
  // with state, which is no List.
  const Words words{"ant", "", "a \"quoted\" word",
                    "a word too long to be kept in the string itself"};
  const Words no_words;
  Words moved_words{"gone"};
  const Words taken_words(std::move(moved_words));
  Words cut_words{"one", "two", "three"};
  Parts parts{{1, 0.5, 'a'}, {2, 0.25, 'b'}};
  const Entries entries{{"ant", 3}, {"bee", 1}};
  const Wide wide{-1099511627776, 4294967296, INT64_MAX};
  Arena arena;
  const InArena in_arena({3, 1, 4}, ArenaAllocator<std::int32_t>(arena));
  const WordIterator word = std::next(words.begin(), 2);
  const WordIterator words_end = words.end();
  const PartIterator part = std::next(parts.begin());
  const EntryIterator entry = entries.begin();
  const WideIterator wide_first = wide.begin();
  const InArenaIterator in_arena_end = in_arena.end();
  // Strings that no frame holds: an element, the end, and the end of an
  // empty list.
  const auto hidden_words = std::make_unique<Words>(
      std::initializer_list<std::string>{"out", "of", "sight"});
  const auto lone_words = std::make_unique<Words>();
  const WordIterator hidden_word = hidden_words->begin();
  const WordIterator hidden_words_end = hidden_words->end();
  const WordIterator lone_words_end = lone_words->end();

  look_here(list, end, four.end(), lone->end(), hidden->end());
  keep(second, empty_end, global_end, none, zero, cut, nulled, backward, astray,
       unclosed, unreadable, words, no_words, taken_words, cut_words, parts,
       entries, wide, in_arena, word, words_end, part, entry, wide_first,
       in_arena_end, hidden_word, hidden_words_end, lone_words_end);
  return 0;
}
