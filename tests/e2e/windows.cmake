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
foreach(case IN ITEMS
        e2e_test.py:WelcomeWindow.test_first_start_is_titled_welcome_and_each_key_of_ok_ends_it
        e2e_test.py:WelcomeWindow.test_saved_settings_show_and_close_it_after_their_seconds
        e2e_test.py:SettingsDialog.test_keyboard_only_settings_apply_at_once_and_are_saved
        e2e_test.py:SettingsDialog.test_ok_asks_before_replacing_a_save_made_while_it_was_open
        e2e_test.py:AboutBox.test_about_pauses_the_close_timer_until_its_ok
        one_off_test.py:OneOffMessage
        one_off_test.py:Monitors
        e2e_windows_test.py:OlderFiles
        e2e_windows_test.py:PasswordGate
        e2e_windows_test.py:FontChooser
        e2e_windows_test.py:CommandLine
        e2e_windows_test.py:Language)
    string(REPLACE ":" ";" parts ${case})
    list(GET parts 0 script)
    list(GET parts 1 name)
    add_test(NAME e2e.wine.${name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script}
                     $<TARGET_FILE:tarvelin> ${name}
             WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
    # The time-out only stops a hang: in the emulated PC that runs the 32-bit
    # tests, software emulation makes them several times slower than here.
    set_tests_properties(e2e.wine.${name} PROPERTIES TIMEOUT 900 LABELS "e2e;windows"
                         RESOURCE_LOCK xvfb SKIP_RETURN_CODE 77
                         ENVIRONMENT TARVELIN_WINDOW_TEXTS=$<TARGET_FILE:window_texts>)
endforeach()
