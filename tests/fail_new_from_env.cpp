// SPDX-License-Identifier: MIT
// Arms the allocation hooks of a whole program from the environment: with
// FAIL_NEW_AT=n, the n-th operator new after start-up throws std::bad_alloc.

#include <cstdlib>  // std::getenv, std::strtoul

#include "alloc_hooks.hpp"

namespace {

const bool kArmed = [] {
  const char* const nth = std::getenv("FAIL_NEW_AT");
  if (nth != nullptr) {
    alloc_hooks::fail_nth(std::strtoul(nth, nullptr, 10));
  }
  return nth != nullptr;
}();

}  // namespace
