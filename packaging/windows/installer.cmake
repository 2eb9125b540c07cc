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

# Its texts in every language of po/LINGUAS, from the compiled catalogues
# (po/CMakeLists.txt), as installer.nsi includes them.
set(installer_languages ${CMAKE_BINARY_DIR}/installer-languages.nsh)
set(nsis_catalogues)
foreach(language IN LISTS TARVELIN_LANGUAGES)
    list(APPEND nsis_catalogues ${language}=${CMAKE_BINARY_DIR}/share/locale/${language}/LC_MESSAGES/tarvelin.mo)
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${installer_languages}
                   COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/nsis_strings.py nsh ${installer_script}
                           ${installer_languages} ${nsis_catalogues}
                   DEPENDS catalogues ${TARVELIN_CATALOGUES} ${installer_script}
                           ${CMAKE_CURRENT_LIST_DIR}/nsis_strings.py
                   COMMENT "Making the installer's texts in every language")

# makensis signs the uninstaller and the installer as it writes them, with
# the build's signing script when there is one (cmake/signing.cmake).
set(nsis_sign)
if(TARVELIN_SIGN_SCRIPT)
    set(nsis_sign -DSIGN=${TARVELIN_SIGN_SCRIPT})
endif()
# tarvelin.ico is made beside the program, as part of it.
add_custom_command(OUTPUT ${TARVELIN_INSTALLER}
                   COMMAND ${MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION} -DTARGET=${nsis_target}
                           -DPROGRAM=$<TARGET_FILE:tarvelin> -DICON=$<TARGET_FILE_DIR:tarvelin>/tarvelin.ico
                           -DLANGUAGES=${installer_languages} -DOUTFILE=${TARVELIN_INSTALLER} ${nsis_sign}
                           ${installer_script}
                   DEPENDS tarvelin ${installer_script} ${installer_languages} ${TARVELIN_SIGN_DEPENDS}
                   COMMENT "Making the installer ${TARVELIN_INSTALLER}")
add_custom_target(installer ALL DEPENDS ${TARVELIN_INSTALLER})

if(BUILD_TESTING)
    # The installer as a file, for every build; under Wine where Wine can run
    # it (skipped otherwise), beside the program's other tests on the display.
    # One test per class: the cases under Wine share a prefix they set up.
    # The time-out only stops a hang: in the emulated PC that runs the 32-bit
    # tests, software emulation makes them several times slower than here,
    # and its class of cases under Wine took 945 s there beside two busy
    # processes.
    tarvelin_python_tests(installer ${CMAKE_CURRENT_LIST_DIR}/installer_test.py PER_CLASS
                          COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/installer_test.py
                                  ${TARVELIN_INSTALLER} $<TARGET_FILE:tarvelin> ${PROJECT_VERSION}
                          LABELS e2e windows
                          PROPERTIES TIMEOUT 1800 RESOURCE_LOCK xvfb SKIP_RETURN_CODE 77
                                     ENVIRONMENT TARVELIN_WINDOW_TEXTS=$<TARGET_FILE:window_texts>)
    # Signatures made with a throwaway certificate by the build's own signing
    # script, on this machine alone (osslsigncode, openssl, makensis).
    find_program(OSSLSIGNCODE osslsigncode REQUIRED)
    find_program(OPENSSL openssl REQUIRED)
    if(TARVELIN_SIGN_SCRIPT)
        set(build_signed 1)
    else()
        set(build_signed 0)
    endif()
    add_test(NAME signing
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/signing_test.py ${CMAKE_COMMAND}
                     ${OSSLSIGNCODE} ${OPENSSL} ${MAKENSIS} ${nsis_target} ${PROJECT_VERSION}
                     $<TARGET_FILE:tarvelin> $<TARGET_FILE_DIR:tarvelin>/tarvelin.ico
                     ${TARVELIN_INSTALLER} ${TARVELIN_MSI} ${build_signed} ${installer_languages})
    set_tests_properties(signing PROPERTIES LABELS windows)
    tarvelin_python_tests_claimed(${CMAKE_CURRENT_LIST_DIR}/signing_test.py)
endif()
