# The Windows installer, Tarvelin-<version>-<x86|x64>-installer.exe in the
# build folder, made by makensis from installer.nsi with the program and its
# icon. Built with everything else; alone with the `installer` target
# (`cmake --build --preset windows-installer` or `windows-x64-installer`).
find_program(MAKENSIS makensis REQUIRED)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(nsis_target amd64-unicode)
    set(installer_arch x64)
else()
    set(nsis_target x86-unicode)
    set(installer_arch x86)
endif()
set(TARVELIN_INSTALLER ${CMAKE_BINARY_DIR}/Tarvelin-${PROJECT_VERSION}-${installer_arch}-installer.exe)
set(installer_script ${CMAKE_CURRENT_LIST_DIR}/installer.nsi)

# tarvelin.ico is made beside the program, as part of it.
add_custom_command(OUTPUT ${TARVELIN_INSTALLER}
                   COMMAND ${MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION} -DTARGET=${nsis_target}
                           -DPROGRAM=$<TARGET_FILE:tarvelin> -DICON=$<TARGET_FILE_DIR:tarvelin>/tarvelin.ico
                           -DOUTFILE=${TARVELIN_INSTALLER} ${installer_script}
                   DEPENDS tarvelin ${installer_script}
                   COMMENT "Making the installer ${TARVELIN_INSTALLER}")
add_custom_target(installer ALL DEPENDS ${TARVELIN_INSTALLER})

if(BUILD_TESTING)
    # The installer as a file, for every build; under Wine where Wine can run
    # it (skipped otherwise), beside the program's other tests on the display.
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(installer_test ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/installer_test.py
        ${TARVELIN_INSTALLER} $<TARGET_FILE:tarvelin> ${PROJECT_VERSION})
    add_test(NAME installer COMMAND ${installer_test} InstallerFile)
    set_tests_properties(installer PROPERTIES LABELS windows)
    add_test(NAME e2e.wine.installer COMMAND ${installer_test} UnderWine)
    set_tests_properties(e2e.wine.installer PROPERTIES TIMEOUT 300 LABELS "e2e;windows"
                         RESOURCE_LOCK xvfb SKIP_RETURN_CODE 77)
endif()
