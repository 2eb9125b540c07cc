# The Python tests' cases, each run by a ctest test of its own, found in the
# test files themselves (python_tests.py) so that no case is left out of a
# list; and the check that no test file of the tree is left out of every
# build.
#
# tarvelin_python_tests(PREFIX FILE [PER_CLASS] COMMAND ARGS... [LABELS LABELS...]
#                       [PROPERTIES PROPS...])
#   One test named PREFIX.Class.test_name per case of FILE (PREFIX.Class per
#   class with PER_CLASS: one class's cases share what it sets up), running
#   COMMAND with the case's name in place of @CASE@, or after ARGS. A case
#   the build cannot run skips itself and says why.
# tarvelin_python_tests_claimed(FILES...)
#   Test files run otherwise: whole, by a test of their own, or by the other
#   platform's build (Linux's or Windows').
# tarvelin_python_tests_check()
#   The check, as the test python_tests.registered; after every registration.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TARVELIN_PYTHON_TESTS ${CMAKE_CURRENT_LIST_DIR}/python_tests.py)

function(tarvelin_python_tests prefix file)
    cmake_parse_arguments(PARSE_ARGV 2 arg PER_CLASS "" "COMMAND;LABELS;PROPERTIES")
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    set(per)
    if(arg_PER_CLASS)
        set(per --classes)
    endif()
    execute_process(COMMAND ${Python3_EXECUTABLE} ${TARVELIN_PYTHON_TESTS} list ${per} ${file}
                    OUTPUT_VARIABLE cases OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    string(REPLACE "\n" ";" cases "${cases}")
    foreach(case IN LISTS cases)
        if("@CASE@" IN_LIST arg_COMMAND)
            list(TRANSFORM arg_COMMAND REPLACE "^@CASE@$" ${case} OUTPUT_VARIABLE command)
        else()
            set(command ${arg_COMMAND} ${case})
        endif()
        add_test(NAME ${prefix}.${case} COMMAND ${command})
        set_property(TEST ${prefix}.${case} PROPERTY LABELS ${arg_LABELS})
        if(arg_PROPERTIES)
            set_tests_properties(${prefix}.${case} PROPERTIES ${arg_PROPERTIES})
        endif()
    endforeach()
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY TARVELIN_PYTHON_TEST_FILES ${file})
endfunction()

function(tarvelin_python_tests_claimed)
    foreach(file IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
        cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        set_property(GLOBAL APPEND PROPERTY TARVELIN_PYTHON_TEST_FILES ${file})
    endforeach()
endfunction()

function(tarvelin_python_tests_check)
    get_property(files GLOBAL PROPERTY TARVELIN_PYTHON_TEST_FILES)
    list(JOIN files "\n" files)
    file(WRITE ${PROJECT_BINARY_DIR}/python-test-files.txt "${files}\n")
    add_test(NAME python_tests.registered
             COMMAND ${Python3_EXECUTABLE} ${TARVELIN_PYTHON_TESTS} check ${PROJECT_SOURCE_DIR}
                     ${PROJECT_BINARY_DIR}/python-test-files.txt)
endfunction()
