# 32-bit Windows (x86), the program's own platform.
set(TARVELIN_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
