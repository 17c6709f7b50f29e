// SPDX-License-Identifier: MIT
// Reads its input as a script of operations on two Lists and holds them
// against two std::lists after every step, steps whose caller's code throws
// included (see list_model.hpp); the seed caller_throws has every such
// operation throw early, late and not at all.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "list_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  list_model::Script script(data, size);
  list_model::Runner runner;
  for (int step = 0; !script.done(); ++step) {
    const std::string wrong = runner.step(script);
    if (!wrong.empty()) {
      std::fprintf(stderr, "step %d: %s\n", step, wrong.c_str());
      std::abort();
    }
  }
  return 0;
}
