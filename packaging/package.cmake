# The Debian package: `cpack --preset deb` after the `package` configure and
# build presets gives tarvelin_<version>_<architecture>.deb, installing under
# /usr. The libraries it needs come from dpkg-shlibdeps.
include(GNUInstallDirs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvelin)
set(CPACK_PACKAGE_VENDOR "The Tarvelin contributors")
set(CPACK_PACKAGE_CONTACT "The Tarvelin contributors <maintainers@tarvelin.org>"
    CACHE STRING "The package's maintainer, as Name <address>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TARVELIN_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "greets you with a message of your own")
# Lines of at most 80 characters, as Debian's tools want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Tarvelin opens one window with a large, centred message of your own under a"
       "title of your own, in the font and colour you chose, with an OK button. It"
       "can close itself after a number of seconds, so it makes a good greeting at"
       "login. A settings dialog, optionally guarded by a password, changes the"
       "message, the title, the font and the close timer.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window system plugin at run time; no library names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Without the first, Qt reaches a Wayland desktop only through Xwayland;
# without the second, Qt's own buttons in Tarvelin's boxes stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")

# Every Debian package documents its copyright and its changes; the newest
# change is the version project() gives.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^tarvelin \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with '${changelog_top}', "
                        "not with an entry for version ${PROJECT_VERSION}")
endif()
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tarvelin)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT changelog.gz
                   COMMAND ${GZIP} -9n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > changelog.gz
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
add_custom_target(changelog ALL DEPENDS changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${doc_dir})

include(CPack)
