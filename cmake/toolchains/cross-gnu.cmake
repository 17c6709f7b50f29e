# SPDX-License-Identifier: MIT
# What the cross toolchains share: Debian's g++ 12 for the target triple
# CROSS_TRIPLE, its libraries under /usr/CROSS_TRIPLE, and qemu-user to run
# what is built (CTest's tests, and through them the programs they start).
# Set CROSS_TRIPLE and CMAKE_SYSTEM_PROCESSOR, then include this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc-12)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++-12)
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR
  qemu-${CROSS_QEMU_ARCH} -L /usr/${CROSS_TRIPLE})
