# The MSI, Tarvelin-<version>-<x86|x64>.msi in the build folder: Tarvelin for
# every user of a computer, for deployment tools (tarvelin.wxs). Made by
# make_msi.cmake with wixl and msibuild (msitools) and signed when the build
# signs (cmake/signing.cmake). Built with everything else; alone with the
# `msi` target.
find_program(WIXL wixl REQUIRED)
find_program(MSIBUILD msibuild REQUIRED)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(msi_arch x64)
else()
    set(msi_arch x86)
endif()
set(TARVELIN_MSI ${CMAKE_BINARY_DIR}/Tarvelin-${PROJECT_VERSION}-${msi_arch}.msi)
set(msi_script ${CMAKE_CURRENT_LIST_DIR}/make_msi.cmake)
# Also run by the MSI test with another version and output.
set(make_msi ${CMAKE_COMMAND} -DWIXL=${WIXL} -DMSIBUILD=${MSIBUILD} -DARCH=${msi_arch}
    -DPROGRAM=$<TARGET_FILE:tarvelin> -DICON=$<TARGET_FILE_DIR:tarvelin>/tarvelin.ico)
tarvelin_sign_commands(msi_sign ${TARVELIN_MSI})
add_custom_command(OUTPUT ${TARVELIN_MSI}
                   COMMAND ${make_msi} -DVERSION=${PROJECT_VERSION} -DOUTPUT=${TARVELIN_MSI} -P ${msi_script}
                   ${msi_sign}
                   DEPENDS tarvelin ${msi_script} ${CMAKE_CURRENT_LIST_DIR}/tarvelin.wxs
                           ${TARVELIN_SIGN_DEPENDS}
                   COMMENT "Making the MSI ${TARVELIN_MSI}")
add_custom_target(msi ALL DEPENDS ${TARVELIN_MSI})

if(BUILD_TESTING)
    # The MSI as a file, for every build; for the 64-bit one also under Wine's
    # msiexec, beside the program's other tests on the display.
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    find_program(MSIINFO msiinfo REQUIRED)
    find_program(MSIEXTRACT msiextract REQUIRED)
    set(msi_test_args ${TARVELIN_MSI} $<TARGET_FILE:tarvelin> ${PROJECT_VERSION} ${MSIINFO} ${MSIEXTRACT}
        ${msi_script} ${make_msi})
    # The time-out only stops a hang: the cases under Wine take a few minutes.
    tarvelin_python_tests(msi ${CMAKE_CURRENT_LIST_DIR}/msi_test.py PER_CLASS
                          COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/msi_test.py @CASE@
                                  ${msi_test_args}
                          LABELS e2e windows
                          PROPERTIES TIMEOUT 1200 RESOURCE_LOCK xvfb SKIP_RETURN_CODE 77)
endif()
