# SPDX-License-Identifier: MIT
# clang 14 with libc++ 14. Debian's libc++-14 packages conflict with
# libc++-16's, so they are unpacked (.ci/unpack-libc++-14), not installed:
# CIRCULAR_LIST_LIBCXX14_ROOT is the folder they were unpacked into.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CIRCULAR_LIST_LIBCXX14_ROOT "" CACHE PATH
  "Where Debian's libc++-14 packages are unpacked")
# The checks CMake compiles in projects of their own see it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CIRCULAR_LIST_LIBCXX14_ROOT)
if(NOT IS_DIRECTORY "${CIRCULAR_LIST_LIBCXX14_ROOT}/usr/lib/llvm-14/include/c++/v1")
  message(FATAL_ERROR "no libc++ 14 under CIRCULAR_LIST_LIBCXX14_ROOT "
    "(\"${CIRCULAR_LIST_LIBCXX14_ROOT}\"): run .ci/unpack-libc++-14 DIR")
endif()
set(libcxx14 ${CIRCULAR_LIST_LIBCXX14_ROOT}/usr/lib/llvm-14)
set(CMAKE_CXX_FLAGS_INIT
  "-nostdinc++ -isystem ${libcxx14}/include/c++/v1")
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-stdlib=libc++ -L${libcxx14}/lib -Wl,-rpath,${libcxx14}/lib")
