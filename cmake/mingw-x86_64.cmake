# Cross-build for 64-bit Windows with Debian's g++-mingw-w64-x86-64-posix,
# tested under wine64: the Windows behaviour (text mode, the console, the
# viewer start, the C runtime) on machines that cannot run 32-bit programs.
# The 32-bit build (mingw-i686.cmake) is the product; this one only tests.
# Its double arithmetic is SSE2 already.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)

# Debian installs the 64-bit loader here, beside the 32-bit one that
# /usr/bin/wine prefers.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
