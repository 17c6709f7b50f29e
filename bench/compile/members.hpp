// SPDX-License-Identifier: MIT
#ifndef BENCH_COMPILE_MEMBERS_HPP_
#define BENCH_COMPILE_MEMBERS_HPP_

// The code of the unit that uses most members, over the sequence type Seq
// that the unit including this defines first.
int main(int argc, char** /*argv*/) {
  const auto n = static_cast<unsigned>(argc);
  Seq a(n, 7);
  Seq b{5, 3, 9, 1};
  Seq c(b.begin(), b.end());
  Seq d(c);
  Seq e(static_cast<Seq&&>(d));
  Seq f(n);
  a.push_front(2);
  a.push_back(4);
  a.emplace_front(6);
  a.emplace_back(8);
  a.insert(a.begin(), 11);
  a.insert(a.end(), n, 12);
  a.insert(a.begin(), b.begin(), b.end());
  a.insert(a.end(), {13, 14});
  a.emplace(a.begin(), 15);
  a.erase(a.begin());
  auto second = a.begin();
  ++second;
  a.erase(second, a.end());
  a.pop_front();
  a.pop_back();
  a.sort();
  b.sort([](int x, int y) { return x > y; });
  c.sort();
  a.merge(c);
  a.merge(b, [](int x, int y) { return x > y; });
  a.unique();
  a.unique([](int x, int y) { return x + 1 == y; });
  a.reverse();
  a.remove(12);
  a.remove_if([](int x) { return x % 3 == 0; });
  a.splice(a.begin(), f);
  a.splice(a.end(), e, e.begin());
  a.splice(a.begin(), e, e.begin(), e.end());
  a.resize(n + n);
  a.resize(n, 5);
  d.assign(n, 1);
  d.assign(a.begin(), a.end());
  d.assign({1, 2, 3});
  d = a;
  a.swap(d);
  int sum = a == d ? 1 : 0;
  for (auto it = a.rbegin(); it != a.rend(); ++it) {
    // cppcheck-suppress useStlAlgorithm
    sum ^= *it;
  }
  return (sum ^ a.front() ^ d.back()) & 0x7f;
}

#endif  // BENCH_COMPILE_MEMBERS_HPP_
