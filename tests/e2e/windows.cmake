# End-to-end tests of tarvelin.exe under Wine on a virtual X display: the
# flows of the Linux program (e2e_test.py) and what only the Windows program
# does (e2e_windows_test.py). One at a time, as on Linux; skipped (77) where
# this machine cannot run the program.
# Run on the build machine: the host interpreter itself, not the imported
# target, which the test runner would start under Wine.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# What the tests see of the program's windows and controls (window_texts.cpp).
add_executable(window_texts e2e/window_texts.cpp)
target_link_libraries(window_texts PRIVATE tarvelin_windows_text)
# The time-out only stops a hang: in the emulated PC that runs the 32-bit
# tests, software emulation makes them several times slower than here.
set(properties TIMEOUT 900 RESOURCE_LOCK xvfb SKIP_RETURN_CODE 77
               ENVIRONMENT TARVELIN_WINDOW_TEXTS=$<TARGET_FILE:window_texts>
               WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
foreach(prefix_and_file IN ITEMS e2e.wine:e2e_test.py e2e.wine.one_off:one_off_test.py
                                 e2e.wine.windows:e2e_windows_test.py)
    string(REPLACE ":" ";" parts ${prefix_and_file})
    list(GET parts 0 prefix)
    list(GET parts 1 script)
    tarvelin_python_tests(${prefix} e2e/${script}
                          COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script}
                                  $<TARGET_FILE:tarvelin>
                          LABELS e2e windows PROPERTIES ${properties})
endforeach()
# What the Linux build runs: the program's accessibility tree on the AT-SPI
# bus and its command line without a display.
tarvelin_python_tests_claimed(e2e/a11y_test.py e2e/cli_test.py e2e/orca_test.py)
