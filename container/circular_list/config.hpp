// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_CONFIG_HPP_
#define CIRCULAR_LIST_CONFIG_HPP_

// The switches every header of the container reads.

#include <type_traits>  // std::is_constant_evaluated

// Marks what is usable in constant expressions where the language allows
// allocation there (C++20 on); empty before that. A function defined out of
// its class says `inline` as well, for the standards where this is empty.
#if defined(__cpp_constexpr_dynamic_alloc)
#define CIRCULAR_LIST_CONSTEXPR constexpr
#else
#define CIRCULAR_LIST_CONSTEXPR
#endif

// Marks a function that runs rarely, so that it is kept out of line; and,
// where inlining decides how loops are laid out (the radix sort's, a
// caller's around print()), a function always inlined and one never
// inlined.
#if defined(__GNUC__)
#define CIRCULAR_LIST_COLD [[gnu::cold, gnu::noinline]]
#define CIRCULAR_LIST_ALWAYS_INLINE [[gnu::always_inline]] inline
#define CIRCULAR_LIST_NOINLINE [[gnu::noinline]]
#else
#define CIRCULAR_LIST_COLD
#define CIRCULAR_LIST_ALWAYS_INLINE inline
#define CIRCULAR_LIST_NOINLINE
#endif

// Precondition checks. CIRCULAR_LIST_HARDENED=1 turns them on and
// CIRCULAR_LIST_HARDENED=0 off; left undefined, they are on where
// assertions are (NDEBUG undefined) or where the standard library's own
// are (_GLIBCXX_ASSERTIONS, as hardened distribution builds define it). A
// failed check writes one line naming the precondition to standard error
// and aborts; in a constant expression it makes the expression
// non-constant. Off, a check costs nothing: its condition is not
// evaluated. Every translation unit of a program should make the same
// choice, as with the standard library's assertions.
#if !defined(CIRCULAR_LIST_HARDENED)
#if !defined(NDEBUG) || defined(_GLIBCXX_ASSERTIONS)
#define CIRCULAR_LIST_HARDENED 1
#else
#define CIRCULAR_LIST_HARDENED 0
#endif
#endif

#if CIRCULAR_LIST_HARDENED
#include <cstdio>   // std::fputs, for the message of a failed check
#include <cstdlib>  // std::abort

namespace circular_list::detail {
[[noreturn]] CIRCULAR_LIST_COLD inline void precondition_failed(
    const char* message) noexcept {
  std::fputs(message, stderr);
  std::abort();
}
}  // namespace circular_list::detail

#define CIRCULAR_LIST_EXPECTS(condition, what)                 \
  ((condition) ? static_cast<void>(0)                          \
               : ::circular_list::detail::precondition_failed( \
                     "circular_list: precondition failed: " what "\n"))
#else
#define CIRCULAR_LIST_EXPECTS(condition, what) static_cast<void>(0)
#endif

namespace circular_list::detail {
// Whether the call is part of a constant evaluation (never before C++20).
constexpr bool constant_evaluated() noexcept {
#if defined(__cpp_lib_is_constant_evaluated)
  return std::is_constant_evaluated();
#else
  return false;
#endif
}
}  // namespace circular_list::detail

#endif  // CIRCULAR_LIST_CONFIG_HPP_
