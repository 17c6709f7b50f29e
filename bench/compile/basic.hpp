// SPDX-License-Identifier: MIT
#ifndef BENCH_COMPILE_BASIC_HPP_
#define BENCH_COMPILE_BASIC_HPP_

// The basic unit's code, over the sequence type Seq that the unit including
// this defines first: builds a list with push_back, walks it, reads back()
// and pops it.
int main(int argc, char** /*argv*/) {
  Seq list;
  for (int i = 0; i < argc * 100; ++i) {
    list.push_back(i);
  }
  int sum = 0;
  for (const int value : list) {
    // cppcheck-suppress useStlAlgorithm
    sum ^= value;
  }
  sum ^= list.back();
  list.pop_back();
  return sum & 0x7f;
}

#endif  // BENCH_COMPILE_BASIC_HPP_
