// SPDX-License-Identifier: MIT
#ifndef CONSUMER_COUNTDOWN_HPP_
#define CONSUMER_COUNTDOWN_HPP_

#include <cstdint>

#include <circular_list/list.hpp>

// A list of from, from - 1, ..., 1; the consumer's own library, which hands
// the container on in its interface.
circular_list::List Countdown(std::int32_t from);

#endif  // CONSUMER_COUNTDOWN_HPP_
