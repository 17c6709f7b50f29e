// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_CONFIG_HPP_
#define CIRCULAR_LIST_CONFIG_HPP_

// The switches every header of the container reads.

// Marks what is usable in constant expressions where the language allows
// allocation there (C++20 on); empty before that. A function defined out of
// its class says `inline` as well, for the standards where this is empty.
#if defined(__cpp_constexpr_dynamic_alloc)
#define CIRCULAR_LIST_CONSTEXPR constexpr
#else
#define CIRCULAR_LIST_CONSTEXPR
#endif

// Marks a function that runs rarely, so that it is kept out of line.
#if defined(__GNUC__)
#define CIRCULAR_LIST_COLD [[gnu::cold, gnu::noinline]]
#else
#define CIRCULAR_LIST_COLD
#endif

#endif  // CIRCULAR_LIST_CONFIG_HPP_
