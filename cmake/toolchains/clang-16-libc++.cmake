# SPDX-License-Identifier: MIT
# clang 16 with LLVM's standard library, libc++ 16 (Debian's libc++-16-dev
# and libc++abi-16-dev; libclang-rt-16-dev for the sanitizers).
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
