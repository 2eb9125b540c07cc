# The Windows half of the build: tarvelin.exe on the Win32 toolkit backend,
# with the settings store and the windows, and their tests run under Wine.
# The top-level CMakeLists.txt includes this in place of the Linux half when
# configured with a mingw-w64 toolchain file (cmake/mingw-w64-*.cmake).

enable_language(RC)

# tarvelin.exe needs only DLLs that come with Windows: libgcc, libstdc++ and
# winpthread are linked in.
add_link_options(-static)
# A release build ships without symbols: half the size to download, map and
# load. The debug build keeps them for gdb.
add_link_options($<$<CONFIG:Release>:-s>)
# Windows 10 declarations (the per-monitor DPI functions of 1607 and later are
# found at run time); W functions throughout.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00
                        WINVER=0x0A00 SODIUM_STATIC)

# libsodium, built once per build folder from Debian's own source package and
# found through its pkg-config file like the system's on Linux.
set(TARVELIN_SODIUM_DIR ${CMAKE_BINARY_DIR}/libsodium)
if(NOT EXISTS ${TARVELIN_SODIUM_DIR}/lib/libsodium.a)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-libsodium-mingw.sh
                            ${TARVELIN_SODIUM_DIR} ${TARVELIN_MINGW_TRIPLET}
                    RESULT_VARIABLE sodium_result)
    if(NOT sodium_result EQUAL 0)
        message(FATAL_ERROR "Could not build libsodium for ${TARVELIN_MINGW_TRIPLET}")
    endif()
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${TARVELIN_SODIUM_DIR}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${TARVELIN_SODIUM_DIR})

# Authenticode signatures, when a certificate is named (signing.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/signing.cmake)

# Test programs run under Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)

include(CTest)
if(BUILD_TESTING)
    # GoogleTest from Debian's source package, built with the cross compiler.
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    include(GoogleTest)
    include(${CMAKE_CURRENT_LIST_DIR}/python_tests.cmake)
    # One ctest test per test program: each start of Wine costs a fraction of
    # a second, and listing the cases would run every program at build time.
    # wine-run.sh exits 77 where this machine cannot run the program (a
    # 32-bit one on a kernel without 32-bit emulation): the test is skipped.
    function(gtest_discover_tests target)
        add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
        set_tests_properties(${target} PROPERTIES SKIP_RETURN_CODE 77 LABELS windows)
    endfunction()
endif()

add_subdirectory(platform)
add_subdirectory(i18n)
add_subdirectory(po)
add_subdirectory(settings)
add_subdirectory(toolkit)
add_subdirectory(forms)
add_subdirectory(app)
if(TARVELIN_BENCH)
    add_subdirectory(bench/windows)
endif()
include(packaging/windows/msi.cmake)
include(packaging/windows/installer.cmake)
if(BUILD_TESTING)
    add_subdirectory(tests)
    tarvelin_python_tests_check()
endif()
