// SPDX-License-Identifier: MIT
// Reads its input as a script of operations and runs it on two lists held
// against two std::lists after every step (see list_model.hpp): lists of
// std::int32_t, whose steps run the caller's code that throws too; of
// strings; of elements whose copies throw, over an allocator that keeps a
// ledger and propagates; and of std::int32_t over one that does not. The
// seeds are scripts of the records' encoding: every_operation has every
// form of every operation once; caller_throws has every operation of
// throwing_operations.hpp throw at its first calls, later ones and not at
// all; radix_sort sorts long lists of several shapes every way and merges
// them; grow_sort_merge grows, sorts and merges by turns; random is bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "counting_allocator.hpp"
#include "list_model.hpp"
#include "throwing.hpp"

namespace {

template <typename Runner>
void Run(const std::uint8_t* data, std::size_t size, const char* setting) {
  list_model::Script script(data, size);
  Runner runner;
  for (int step = 0; !script.done(); ++step) {
    const std::string wrong = runner.step(script);
    if (!wrong.empty()) {
      std::fprintf(stderr, "%s, step %d: %s\n", setting, step, wrong.c_str());
      std::abort();
    }
  }
  const std::string unbalanced = runner.finish();
  if (!unbalanced.empty()) {
    std::fprintf(stderr, "%s: %s\n", setting, unbalanced.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using throwing::Element;
  Run<list_model::Runner<std::int32_t>>(data, size, "List");
  Run<list_model::Runner<std::string>>(data, size, "strings");
  Run<list_model::Runner<Element,
                         counting::Allocator<Element, true, true, true>>>(
      data, size, "elements whose copies throw");
  Run<list_model::Runner<std::int32_t, counting::Allocator<std::int32_t>>>(
      data, size, "an allocator that does not propagate");
  return 0;
}
