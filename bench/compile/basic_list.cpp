// SPDX-License-Identifier: MIT
#include <circular_list/list.hpp>

using Seq = circular_list::List;

#include "basic.hpp"
