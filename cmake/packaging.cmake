# The Debian package: `cpack -G DEB` in the build directory makes brisolt_<version>_<arch>.deb.
set(BRISOLT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/brisolt)
# The copyright file holds the licence of LICENSE, as Debian's format indents it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
set(BRISOLT_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission" start)
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " BRISOLT_LICENSE_PARAGRAPHS " ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${BRISOLT_DOC_DIR})
# Debian keeps a package's changelog gzipped, without a time stamp, at maximum compression.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${BRISOLT_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brisolt)
set(CPACK_PACKAGE_VENDOR Velnox)
set(CPACK_PACKAGE_CONTACT "Velnox <info@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_VERSION ${BRISOLT_DEBIAN_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows are designed in MS Sans Serif, Tahoma and Arial; Liberation Sans and Arimo have
# Arial's metrics, and the designed boxes fit their text in them. Natively on Wayland the
# window needs Qt's Wayland platform; elsewhere it goes through the X server.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation | fonts-croscore")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "converter of .aqd data files into one text file
Brisolt lists the .aqd data files of a folder, checks each file's first
record against the file's name and reshapes the record lines of the files
that pass into eight comma-separated fields, all written to one output file.
.
The package holds the window program brisolt and the command-line converter
brisolt-convert, which runs the same conversion without a window.")
include(CPack)
