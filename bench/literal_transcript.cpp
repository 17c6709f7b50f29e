// SPDX-License-Identifier: MIT
// Writes list_driver's transcript from string literals, flushing at the same
// seven places: what the whole program would cost with no list at all.

#include <iostream>

#include "transcript_writes.h"

int main() {
#define WRITE(piece) std::cout << (piece) << std::endl;
  TRANSCRIPT_WRITES(WRITE)
#undef WRITE
  return 0;
}
