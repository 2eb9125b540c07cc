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
set(TARVELIN_MANIFEST ${TARVELIN_MANIFEST} PARENT_SCOPE) # for the start-up benchmark
configure_file(windows/tarvelin.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tarvelin.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tarvelin.rc PROPERTIES
                            OBJECT_DEPENDS "${TARVELIN_ICO};${TARVELIN_MANIFEST}")

# The translations' catalogues go inside the program: nothing beside it to lose.
set_source_files_properties(${TARVELIN_CATALOGUES_RC} PROPERTIES
                            OBJECT_DEPENDS "${TARVELIN_CATALOGUES}")
add_executable(tarvelin WIN32 main_windows.cpp ${CMAKE_CURRENT_BINARY_DIR}/tarvelin.rc
                              ${TARVELIN_CATALOGUES_RC})
target_link_libraries(tarvelin PRIVATE tarvelin_command_line tarvelin_forms tarvelin_toolkit_win32
                                       tarvelin_windows_text tarvelin_i18n)
target_link_options(tarvelin PRIVATE -municode)
# The catalogues are made in po/: a file of another folder is found only once
# its target is made.
add_dependencies(tarvelin catalogues)
# Signed where it is made, so that the installer packs the signed program.
tarvelin_sign(tarvelin)

# DLLs the first window does not need are loaded at their first call, not
# at every start: comdlg32 serves only the font chooser, advapi32 only the
# random salt of a new password, shell32 only the search for the application
# data folder when %APPDATA% is unset, oleacc and oleaut32 only a screen
# reader's question for a control named apart from its caption.
# tarvelin.exe links delay-loading import libraries, made here from the
# toolchain's own with every function they name, in a folder searched before
# the toolchain's; the helper that loads them comes with mingw-w64's run time.
set(TARVELIN_DELAY_LOADED comdlg32 shell32 advapi32 oleacc oleaut32)
# What tarvelin.exe calls in them. The 32-bit linker keeps a function's
# loading stub only when something names the function itself: code that calls
# it through its import slot (declared dllimport, as the system headers do)
# would find the slot 0 and jump to address 0 on the first call. The 32-bit
# build names each of these; exe_test.py finds any slot left without a stub.
set(TARVELIN_DELAY_LOADED_CALLS ChooseFontW SHGetFolderPathW SystemFunction036
    CreateStdAccessibleObject LresultFromObject SysAllocString)
set(delay_dir ${CMAKE_CURRENT_BINARY_DIR}/delay-load)
file(MAKE_DIRECTORY ${delay_dir})
foreach(dll IN LISTS TARVELIN_DELAY_LOADED)
    unset(import_library)
    find_library(import_library NAMES lib${dll}.a NO_CACHE REQUIRED)
    execute_process(COMMAND ${CMAKE_NM} -g --defined-only ${import_library}
                    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    # x64 names its imports __imp_Name, i686 __imp__Name@Bytes.
    string(REGEX MATCHALL " I __imp__?[^\n]+" imports "${symbols}")
    list(TRANSFORM imports REPLACE "^ I __imp_" "")
    list(REMOVE_DUPLICATES imports)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        list(TRANSFORM imports REPLACE "^_" "")
        foreach(call IN LISTS TARVELIN_DELAY_LOADED_CALLS)
            set(called ${imports})
            list(FILTER called INCLUDE REGEX "^${call}@")
            list(TRANSFORM called PREPEND "LINKER:--undefined=_")
            target_link_options(tarvelin PRIVATE ${called})
        endforeach()
    endif()
    list(JOIN imports "\n" exports)
    file(WRITE ${delay_dir}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    execute_process(COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${delay_dir}/${dll}.def
                            --dllname ${dll}.dll --output-delaylib ${delay_dir}/lib${dll}.a
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
target_link_directories(tarvelin BEFORE PRIVATE ${delay_dir})

if(BUILD_TESTING)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    list(JOIN TARVELIN_ICON_SIZES "," icon_sizes)
    list(JOIN TARVELIN_DELAY_LOADED "," delay_loaded)
    add_test(NAME tarvelin_exe
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/exe_test.py
                     $<TARGET_FILE:tarvelin> ${CMAKE_OBJDUMP} ${icon_sizes} ${PROJECT_VERSION}
                     ${delay_loaded})
    set_tests_properties(tarvelin_exe PROPERTIES LABELS windows)
    tarvelin_python_tests_claimed(windows/exe_test.py)

    # The user's language as Wine derives it from LANG, from the catalogues
    # inside the program.
    add_test(NAME language COMMAND tarvelin --bogus)
    set_tests_properties(language PROPERTIES
                         ENVIRONMENT "LANG=de_DE.UTF-8;LC_ALL=;LC_MESSAGES=;LANGUAGE="
                         PASS_REGULAR_EXPRESSION "Unbekannte Option 'bogus'"
                         LABELS windows SKIP_RETURN_CODE 77)
endif()
