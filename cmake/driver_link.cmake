# SPDX-License-Identifier: MIT
# circular_list_driver_link: how list_driver, and the programs it is measured
# against, are linked. With CIRCULAR_LIST_STATIC_DRIVER the link is static
# where the toolchain can do it, else only the C++ runtime is linked in,
# else it stays dynamic; one configure message says which. A program this
# small otherwise spends most of its run in the dynamic loader. A static
# link also drops the sections of the runtime that nothing refers to, which
# leaves start-up fewer pages to touch.
include_guard(GLOBAL)

add_library(circular_list_driver_link INTERFACE)
if(NOT CIRCULAR_LIST_STATIC_DRIVER)
  return()
endif()

# The probe's settings stay in this block: the checks that later
# find_package calls make must not link statically or run quiet.
block()
  include(CheckCXXSourceCompiles)
  set(probe "#include <iostream>\nint main() { std::cout << 1 << std::endl; }")
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static LINKER:--gc-sections)
  check_cxx_source_compiles("${probe}" CIRCULAR_LIST_LINKS_STATIC)
  if(CIRCULAR_LIST_LINKS_STATIC)
    set(link_mode "static")
  else()
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-libstdc++ -static-libgcc)
    check_cxx_source_compiles("${probe}" CIRCULAR_LIST_LINKS_STATIC_RUNTIME)
    if(CIRCULAR_LIST_LINKS_STATIC_RUNTIME)
      set(link_mode "dynamic, with the C++ runtime linked in")
    else()
      set(CMAKE_REQUIRED_LINK_OPTIONS "")
      set(link_mode "dynamic: this toolchain links nothing statically")
    endif()
  endif()
  target_link_options(circular_list_driver_link INTERFACE
    ${CMAKE_REQUIRED_LINK_OPTIONS})
  message(STATUS "list_driver link: ${link_mode}")
endblock()
