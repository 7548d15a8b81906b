# Install rules and the Debian package.
#   cmake --install build --prefix /some/where
#   cd build && cpack -G DEB          (scripts/check-package.sh builds, installs and tries it)
# Installed layout: bin/dorv, bin/dorv-admin, share/dorv/<report folders>,
# the desktop entry, the icon and the dorv-admin manual page.
include(GNUInstallDirs)

install(TARGETS dorv dorv-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The report folders ("Reports", "Reports English", "Default Reports") live in
# reports/ of the source tree; installed, the program finds them in
# <program folder>/../share/dorv. OPTIONAL: a tree without them still installs.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/reports/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dorv OPTIONAL
        PATTERN ".*" EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/holidays/fixed-holidays.csv DESTINATION ${CMAKE_INSTALL_DATADIR}/dorv/holidays)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dorv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dorv.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page is written from dorv-admin's own --help texts at build time.
option(DORV_MANPAGE "Write the dorv-admin manual page from its --help" ON)
if(DORV_MANPAGE)
  set(DORV_MANPAGE_FILE ${CMAKE_BINARY_DIR}/packaging/dorv-admin.1.gz)
  add_custom_command(
    OUTPUT ${DORV_MANPAGE_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    # A sanitizer build's leak report would turn a clean --help into a failure.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            bash ${CMAKE_SOURCE_DIR}/packaging/manpage.sh $<TARGET_FILE:dorv-admin> ${PROJECT_VERSION}
            ${DORV_MANPAGE_FILE}
    DEPENDS dorv-admin ${CMAKE_SOURCE_DIR}/packaging/manpage.sh
    COMMENT "Writing the dorv-admin manual page from its --help"
    VERBATIM)
  add_custom_target(dorv-admin-manpage ALL DEPENDS ${DORV_MANPAGE_FILE})
  install(FILES ${DORV_MANPAGE_FILE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Debian package: dorv_<version>-<release>_<arch>.deb. The libraries the two
# programs link come from dpkg-shlibdeps (package dpkg-dev); what they load at
# run time (SQL drivers, fonts, Qt's translations) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dorv")
set(CPACK_PACKAGE_CONTACT "Dorv developers <dorv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "office timesheet system with a Persian interface and Jalali dates")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The staff of an office record each working day - arrival, lunch, training, leaves,\n"
    "whole-day states, meals and commute - and spread it over projects. The program\n"
    "computes worked time, overtime and shortfall against a yearly standard working-time\n"
    "calendar; supervisors and managers approve each person's month. The store is a\n"
    "SQLite file or a PostgreSQL database.\n"
    "\n"
    "This package holds the desktop program dorv and the command-line tool dorv-admin.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, libical3, fonts-noto-core, fonts-noto-ui-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql")
include(CPack)
