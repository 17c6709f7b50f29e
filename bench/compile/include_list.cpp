// SPDX-License-Identifier: MIT
// What including the header costs: the header and an empty main.
#include <circular_list/list.hpp>

int main() {}
