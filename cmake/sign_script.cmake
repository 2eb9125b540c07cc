# Writes SIGN_SCRIPT, a shell script that signs the Windows file it is given
# (a program, an installer, an MSI) in place with Authenticode, by
# osslsigncode: SHA-256, "Tarvelin" as the signed name, the certificate and
# key of TARVELIN_SIGN_CERT and TARVELIN_SIGN_KEY or of TARVELIN_SIGN_PKCS12,
# the password of the key read from TARVELIN_SIGN_PASSWORD_FILE (the script
# names the file, never the password), and a timestamp from
# TARVELIN_SIGN_TIMESTAMP_URL when given.
#
# Included by signing.cmake at configure time, and run alone by the signing
# test: cmake -DOSSLSIGNCODE=... -DSIGN_SCRIPT=... -DTARVELIN_SIGN_...=... -P sign_script.cmake

set(args ${OSSLSIGNCODE} sign -h sha256 -n Tarvelin)
if(TARVELIN_SIGN_URL)
    list(APPEND args -i ${TARVELIN_SIGN_URL})
endif()
if(TARVELIN_SIGN_PKCS12)
    list(APPEND args -pkcs12 ${TARVELIN_SIGN_PKCS12})
else()
    list(APPEND args -certs ${TARVELIN_SIGN_CERT} -key ${TARVELIN_SIGN_KEY})
endif()
if(TARVELIN_SIGN_PASSWORD_FILE)
    list(APPEND args -readpass ${TARVELIN_SIGN_PASSWORD_FILE})
endif()
if(TARVELIN_SIGN_TIMESTAMP_URL)
    list(APPEND args -ts ${TARVELIN_SIGN_TIMESTAMP_URL})
endif()

# Each argument in single quotes, as the shell reads it back.
set(command "")
foreach(arg IN LISTS args)
    string(REPLACE "'" "'\\''" arg "${arg}")
    string(APPEND command " '${arg}'")
endforeach()
# Rewritten only when it changes, as what is signed depends on it.
file(CONFIGURE OUTPUT ${SIGN_SCRIPT} CONTENT "#!/bin/sh
# Signs the Windows file \$1 in place with Authenticode (cmake/sign_script.cmake).
set -e
rm -f \"\$1.signing\"
${command} -in \"\$1\" -out \"\$1.signing\" >/dev/null
mv \"\$1.signing\" \"\$1\"
" @ONLY)
file(CHMOD ${SIGN_SCRIPT} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
