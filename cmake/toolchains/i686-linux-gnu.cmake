# SPDX-License-Identifier: MIT
# i686: 32-bit x86, run under qemu-i386. Linked statically: under qemu-i386
# 7.2, a dynamically linked program's child after fork() spins for ever (the
# death tests and driver_test fork), and a static one's does not. That
# leaves AddressSanitizer out of this target, and UBSan's runtime, which
# does not link statically here: a failed UBSan check traps instead (no
# runtime, no message; the test dies of SIGILL).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CROSS_TRIPLE i686-linux-gnu)
set(CROSS_QEMU_ARCH i386)
set(CMAKE_CXX_FLAGS_INIT -fsanitize-undefined-trap-on-error)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-gnu.cmake)
