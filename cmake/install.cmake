# What `cmake --install` puts where, and the Debian package CPack makes of it
# (cpack -G DEB in the build folder, or ./run.sh --package).
include(GNUInstallDirs)

# The date of the manual page: the last commit's (scripts/source_date.sh), looked at on
# every build and rewritten only when it moves, so that the manual is made again then.
set(SOURCE_DATE ${CMAKE_CURRENT_BINARY_DIR}/source_date)
add_custom_target(quelix_source_date
    COMMAND sh -c "'${PROJECT_SOURCE_DIR}/scripts/source_date.sh' > '${SOURCE_DATE}.new'"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SOURCE_DATE}.new ${SOURCE_DATE}
    BYPRODUCTS ${SOURCE_DATE}
    COMMENT "Looking up the last commit's date"
    VERBATIM)

# The manual page, from its scdoc source.
find_program(SCDOC scdoc REQUIRED)
set(MANUAL ${CMAKE_CURRENT_BINARY_DIR}/quelix.6.gz)
add_custom_command(
    OUTPUT ${MANUAL}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/make_manual.sh ${SCDOC}
            ${PROJECT_SOURCE_DIR}/docs/quelix.6.scd ${SOURCE_DATE} ${MANUAL}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/quelix.6.scd ${PROJECT_SOURCE_DIR}/scripts/make_manual.sh
            ${SOURCE_DATE} quelix_source_date
    COMMENT "Making the manual page"
    VERBATIM)
set(CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
    OUTPUT ${CHANGELOG}
    COMMAND sh -c "gzip -9n < '${PROJECT_SOURCE_DIR}/data/changelog' > '${CHANGELOG}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog
    VERBATIM)
add_custom_target(quelix_documents ALL DEPENDS ${MANUAL} ${CHANGELOG})

# `cmake --install` and cpack build what they install, so that they work after `./run.sh`,
# which builds the program alone.
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${PROJECT_BINARY_DIR}\"
                              --target quelix quelix_documents COMMAND_ERROR_IS_FATAL ANY)")
install(TARGETS quelix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window libraries and the audio device's, loaded by the program from ../libexec/quelix
# when it first needs them (a private folder: no other program links them).
install(TARGETS quelix_sdl quelix_x11 quelix_audio LIBRARY DESTINATION libexec/quelix)
install(FILES ${MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/quelix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icons drawn by scripts/make_icons.py.
foreach(size 16 24 32 48 128 256)
    install(FILES data/icons/${size}/quelix.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES data/icons/scalable/quelix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/completion/quelix
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES data/copyright tools/font/OFL.txt ${CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Installed as a screen saver's hack: an entry where the saver looks for hacks (a link to
# the program, relative so it holds under any prefix), its settings file and a desktop
# entry for the desktops' own savers.
file(RELATIVE_PATH HACK_TO_BINARY /${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver
     /${CMAKE_INSTALL_BINDIR}/quelix)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/hack)
file(CREATE_LINK ${HACK_TO_BINARY} ${CMAKE_CURRENT_BINARY_DIR}/hack/quelix SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/hack/quelix
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES data/quelix.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES data/screensaver/quelix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelix)
set(CPACK_PACKAGE_VENDOR "The Quelix developers")
set(CPACK_PACKAGE_CONTACT "The Quelix developers <developers@quelix.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drifting line patterns on a 16-colour screen")
set(CPACK_PACKAGE_DESCRIPTION "A closed figure of 3 to 32 drifting lines bounces off the
edges of a 640 x 480, 16-colour screen. Each line is erased and redrawn while
its far end has not yet moved, so the erasures miss and the remnants of old
lines build the picture. It runs in a window or full screen, with a tone at
every bounce, or headless to render pictures.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
