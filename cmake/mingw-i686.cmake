# Cross-build for 32-bit Windows with Debian's g++-mingw-w64-i686; the
# programs and their tests run here under Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingw_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/sse2.cmake)
set(CMAKE_C_FLAGS_INIT "${sse2_flags}")
set(CMAKE_CXX_FLAGS_INIT "${sse2_flags}")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
