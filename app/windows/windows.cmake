# tarvelin.exe: a windowed program (no console) on the Win32 backend, with its
# icon, manifest and version resource.
include(${PROJECT_SOURCE_DIR}/icons/icons.cmake)

# One .ico with every size of icons/; the largest kept as PNG, as Windows
# expects at 256 pixels.
find_program(ICOTOOL icotool REQUIRED)
set(TARVELIN_ICO ${CMAKE_CURRENT_BINARY_DIR}/tarvelin.ico)
set(ico_inputs)
set(ico_args)
foreach(size IN LISTS TARVELIN_ICON_SIZES)
    set(png ${TARVELIN_ICON_DIR}/tarvelin-${size}.png)
    list(APPEND ico_inputs ${png})
    if(size GREATER_EQUAL 256)
        list(APPEND ico_args --raw=${png})
    else()
        list(APPEND ico_args ${png})
    endif()
endforeach()
add_custom_command(OUTPUT ${TARVELIN_ICO}
                   COMMAND ${ICOTOOL} --create --output=${TARVELIN_ICO} ${ico_args}
                   DEPENDS ${ico_inputs}
                   COMMENT "Making tarvelin.ico from icons/")

set(TARVELIN_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/tarvelin.manifest)
configure_file(windows/tarvelin.manifest.in ${TARVELIN_MANIFEST} @ONLY)
configure_file(windows/tarvelin.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tarvelin.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tarvelin.rc PROPERTIES
                            OBJECT_DEPENDS "${TARVELIN_ICO};${TARVELIN_MANIFEST}")

add_executable(tarvelin WIN32 main_windows.cpp ${CMAKE_CURRENT_BINARY_DIR}/tarvelin.rc)
target_link_libraries(tarvelin PRIVATE tarvelin_command_line tarvelin_toolkit_win32 tarvelin_windows_text)
target_link_options(tarvelin PRIVATE -municode)

if(BUILD_TESTING)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    list(JOIN TARVELIN_ICON_SIZES "," icon_sizes)
    add_test(NAME tarvelin_exe
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/exe_test.py
                     $<TARGET_FILE:tarvelin> ${CMAKE_OBJDUMP} ${icon_sizes} ${PROJECT_VERSION})
    set_tests_properties(tarvelin_exe PROPERTIES LABELS windows)
endif()
