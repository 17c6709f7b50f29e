# SPDX-License-Identifier: MIT
# s390x: 64-bit and big-endian, run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_TRIPLE s390x-linux-gnu)
set(CROSS_QEMU_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-gnu.cmake)
