# Installation like a Debian program: both executables, the desktop entry with its icon and
# the AppStream metadata; `cpack -G DEB` builds the package. The templates, help topics and
# manuals travel inside the program and are delivered into the data root on the first start.
include(GNUInstallDirs)
install(TARGETS tessavon-p tessavon-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/de.tessavon.TessavonP.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/de.tessavon.TessavonP.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/de.tessavon.TessavonP.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME tessavon-p)
set(CPACK_PACKAGE_VENDOR "Tessavon")
set(CPACK_PACKAGE_CONTACT "Tessavon <support@tessavon.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wahlvorschläge für die Kommunalwahlen in Niedersachsen vorbereiten")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tessavon-p)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries the executables link are found by dpkg-shlibdeps; what is loaded at
# run time (the SQLite driver, the window-system plugins, Qt's German texts, the fonts the
# reports are measured with) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core")
include(CPack)
