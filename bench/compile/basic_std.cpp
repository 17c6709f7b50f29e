// SPDX-License-Identifier: MIT
#include <iostream>
#include <list>

using Seq = std::list<int>;

#include "basic.hpp"
