// SPDX-License-Identifier: MIT
#ifndef CIRCULAR_LIST_PMR_HPP_
#define CIRCULAR_LIST_PMR_HPP_

// Lists over std::pmr::polymorphic_allocator, as std::pmr::list is the
// standard list over it: their cells, and the elements' own memory where
// the elements take an allocator (std::pmr::string), come from the
// memory resource the list is given. In a header of its own, so that
// only a unit that uses them compiles <memory_resource>.

#include "list.hpp"

#if defined(__has_include)
#if __has_include(<memory_resource>)
#include <memory_resource>  // std::pmr::polymorphic_allocator
#endif
#endif

#if defined(__cpp_lib_memory_resource)
namespace circular_list::pmr {

template <typename T>
using BasicList =
    circular_list::BasicList<T, std::pmr::polymorphic_allocator<T>>;

using List = BasicList<std::int32_t>;

}  // namespace circular_list::pmr
#endif

#endif  // CIRCULAR_LIST_PMR_HPP_
