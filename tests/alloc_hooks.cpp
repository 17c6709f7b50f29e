// SPDX-License-Identifier: MIT
#include "alloc_hooks.hpp"

#include <cstdlib>  // std::malloc, std::free
#include <cstring>  // std::memset
#include <new>

namespace alloc_hooks {
namespace {

Stats g_stats;
std::size_t g_countdown = 0;  // calls left until the failing one; 0: none

}  // namespace

const Stats& stats() { return g_stats; }

void reset() { g_stats = Stats{}; }

void fail_nth(std::size_t n) { g_countdown = n; }

}  // namespace alloc_hooks

void* operator new(std::size_t size) {
  using alloc_hooks::g_stats;
  if (alloc_hooks::g_countdown != 0 && --alloc_hooks::g_countdown == 0) {
    ++g_stats.failures;
    throw std::bad_alloc();
  }
  void* const block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  // A field read before anything was written to it then holds this pattern,
  // which is no valid pointer, rather than what the block last held.
  std::memset(block, 0xA5, size);
  if (g_stats.allocations < alloc_hooks::kLogSize) {
    g_stats.allocated[g_stats.allocations] = block;
    g_stats.allocated_size[g_stats.allocations] = size;
  }
  ++g_stats.allocations;
  return block;
}

void operator delete(void* block) noexcept {
  using alloc_hooks::g_stats;
  if (block == nullptr) {
    return;
  }
  if (g_stats.deallocations < alloc_hooks::kLogSize) {
    g_stats.freed[g_stats.deallocations] = block;
  }
  ++g_stats.deallocations;
  std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept {
  ::operator delete(block);
}

// The forms that report failure by a null pointer (std::stable_sort's
// buffer asks for one) go through the same hooks: else a block the
// library's own gave out would come back through the delete above.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept {
  ::operator delete(block);
}
