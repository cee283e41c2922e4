# 32-bit x86 Linux programs, with Debian's g++-multilib: the arithmetic and
# formatting of the 32-bit Windows programs (SSE2 doubles, no 128-bit
# integers, 32-bit size_t and long) on machines that cannot run those. They
# run natively where the kernel takes i386 programs; where it refuses them,
# configure with -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/qemu-i386-static
# (Debian's qemu-user-static), as tools/x86-32-tests.sh does.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
include(${CMAKE_CURRENT_LIST_DIR}/sse2.cmake)
# -m32 also on the link line, which CMake gives the compile flags too.
set(CMAKE_C_FLAGS_INIT "-m32 ${sse2_flags}")
set(CMAKE_CXX_FLAGS_INIT "-m32 ${sse2_flags}")
