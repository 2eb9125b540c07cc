# Authenticode signing of the Windows files, when a certificate is named at
# configure time; without one they stay unsigned.
#
#   TARVELIN_SIGN_CERT, TARVELIN_SIGN_KEY  the certificate (PEM or DER, with
#                                          its chain) and its private key, or
#   TARVELIN_SIGN_PKCS12                   both in one PKCS#12 file;
#   TARVELIN_SIGN_PASSWORD_FILE            a file holding the key's password;
#   TARVELIN_SIGN_TIMESTAMP_URL            a timestamp server (RFC 3161);
#   TARVELIN_SIGN_URL                      the web page the signature names.
#
# TARVELIN_SIGN_SCRIPT is then a script that signs the file it is given in
# place; tarvelin_sign(<target>) signs a target's file after it is built and
# tarvelin_sign_commands(<variable> <file>) gives the COMMAND arguments of
# add_custom_command that sign a file it makes. Whatever is signed, or not,
# depends on TARVELIN_SIGN_DEPENDS: it is made again when signing is turned on
# or off, or a certificate changes.
set(TARVELIN_SIGN_CERT "" CACHE FILEPATH "Code-signing certificate (PEM or DER)")
set(TARVELIN_SIGN_KEY "" CACHE FILEPATH "Private key of TARVELIN_SIGN_CERT")
set(TARVELIN_SIGN_PKCS12 "" CACHE FILEPATH "Code-signing certificate and key in one PKCS#12 file")
set(TARVELIN_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File holding the password of the key")
set(TARVELIN_SIGN_TIMESTAMP_URL "" CACHE STRING "Timestamp server for the signatures")
set(TARVELIN_SIGN_URL "" CACHE STRING "Web page named in the signatures")

set(TARVELIN_SIGN_SCRIPT "")
set(TARVELIN_SIGN_DEPENDS ${CMAKE_BINARY_DIR}/signing.txt)
set(signing unsigned)
if(TARVELIN_SIGN_CERT OR TARVELIN_SIGN_KEY OR TARVELIN_SIGN_PKCS12)
    if(TARVELIN_SIGN_PKCS12 AND (TARVELIN_SIGN_CERT OR TARVELIN_SIGN_KEY))
        message(FATAL_ERROR "Name either TARVELIN_SIGN_PKCS12 or TARVELIN_SIGN_CERT and TARVELIN_SIGN_KEY")
    endif()
    if(NOT TARVELIN_SIGN_PKCS12 AND NOT (TARVELIN_SIGN_CERT AND TARVELIN_SIGN_KEY))
        message(FATAL_ERROR "TARVELIN_SIGN_CERT and TARVELIN_SIGN_KEY go together")
    endif()
    foreach(file IN ITEMS TARVELIN_SIGN_CERT TARVELIN_SIGN_KEY TARVELIN_SIGN_PKCS12 TARVELIN_SIGN_PASSWORD_FILE)
        if(${file} AND NOT EXISTS ${${file}})
            message(FATAL_ERROR "${file}: no such file: ${${file}}")
        endif()
    endforeach()
    find_program(OSSLSIGNCODE osslsigncode REQUIRED)
    set(TARVELIN_SIGN_SCRIPT ${CMAKE_BINARY_DIR}/sign-windows-file.sh)
    set(SIGN_SCRIPT ${TARVELIN_SIGN_SCRIPT})
    include(${CMAKE_CURRENT_LIST_DIR}/sign_script.cmake)
    list(APPEND TARVELIN_SIGN_DEPENDS ${TARVELIN_SIGN_SCRIPT} ${TARVELIN_SIGN_CERT} ${TARVELIN_SIGN_KEY}
         ${TARVELIN_SIGN_PKCS12})
    message(STATUS "Signing the Windows files with Authenticode")
    set(signing signed)
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/signing.txt CONTENT "${signing}\n")

function(tarvelin_sign_commands variable file)
    if(TARVELIN_SIGN_SCRIPT)
        set(${variable} COMMAND ${TARVELIN_SIGN_SCRIPT} ${file} PARENT_SCOPE)
    else()
        set(${variable} "" PARENT_SCOPE)
    endif()
endfunction()

function(tarvelin_sign target)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TARVELIN_SIGN_DEPENDS})
    tarvelin_sign_commands(commands $<TARGET_FILE:${target}>)
    if(commands)
        add_custom_command(TARGET ${target} POST_BUILD ${commands}
                           COMMENT "Signing ${target}")
    endif()
endfunction()
