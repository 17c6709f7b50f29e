// SPDX-License-Identifier: MIT
// What include_list.cpp costs with std::list: what a user of std::list who
// prints includes, and an empty main.
#include <iostream>
#include <list>

int main() {}
