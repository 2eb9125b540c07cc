# 64-bit Windows (x64): the same sources, for running the tests under a Wine
# that cannot run 32-bit programs (a kernel without 32-bit emulation).
set(TARVELIN_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
