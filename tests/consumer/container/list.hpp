// SPDX-License-Identifier: MIT
#ifndef CONSUMER_CONTAINER_LIST_HPP_
#define CONSUMER_CONTAINER_LIST_HPP_

// The consumer's own container/list.hpp, on its own include path: the
// container's header must neither shadow it nor be shadowed by it.
namespace consumer {
inline constexpr const char* kOwnList = "the consumer's own list.hpp";
}  // namespace consumer

#endif  // CONSUMER_CONTAINER_LIST_HPP_
