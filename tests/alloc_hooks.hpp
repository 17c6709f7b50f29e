// SPDX-License-Identifier: MIT
#ifndef TESTS_ALLOC_HOOKS_HPP_
#define TESTS_ALLOC_HOOKS_HPP_

#include <cstddef>  // std::size_t
#include <new>      // std::bad_alloc

// A binary that links alloc_hooks.cpp has its global operator new and
// operator delete replaced by ones that count every call, log the blocks they
// hand out and take back, fill each new block with a pattern, and throw
// std::bad_alloc on demand. Nothing here
// allocates, so a test may read the figures between two list operations.
namespace alloc_hooks {

inline constexpr std::size_t kLogSize = 64;

struct Stats {
  std::size_t allocations = 0;    // blocks handed out by operator new
  std::size_t deallocations = 0;  // non-null blocks taken back
  std::size_t failures = 0;       // operator new calls made to throw
  // The first kLogSize blocks of each kind, oldest first.
  void* allocated[kLogSize] = {};
  std::size_t allocated_size[kLogSize] = {};
  void* freed[kLogSize] = {};
};

// The figures since the last reset().
const Stats& stats();

// Clears the figures; leaves fail_nth() as it is.
void reset();

// Makes the n-th call of operator new from now on throw std::bad_alloc, once;
// 1 is the very next call and 0 disarms.
void fail_nth(std::size_t n);

#if defined(__cpp_exceptions)
// Runs `run` with the n-th call of operator new from now on made to throw,
// and disarms that failure after it; says whether run threw std::bad_alloc.
template <typename Run>
bool throws_bad_alloc(std::size_t n, Run run) {
  fail_nth(n);
  bool threw = false;
  try {
    run();
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  fail_nth(0);
  return threw;
}
#endif

}  // namespace alloc_hooks

#endif  // TESTS_ALLOC_HOOKS_HPP_
