# Cross-build for 64-bit Windows with Debian's g++-mingw-w64-x86-64-posix,
# tested under wine64: the Windows behaviour (text mode, the console, the
# viewer start, the C runtime) on machines that cannot run 32-bit programs.
# The 32-bit build (mingw-i686.cmake) is the product; this one only tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 is x86-64's own double arithmetic; linked statically, as the 32-bit
# programs are.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian installs the 64-bit loader here, beside the 32-bit one that
# /usr/bin/wine prefers.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
