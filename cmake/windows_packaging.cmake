# The Windows zip and MSI: scripts/package-windows.sh makes them from what is written here
# (the installer's description with the version, the package's base name). The version
# numbers come from windows_version.cmake, the home page from the window's product names.
file(STRINGS ${PROJECT_SOURCE_DIR}/ui/product.h home_page_line REGEX "kHomePage\\[\\] = ")
string(REGEX REPLACE ".*= \"([^\"]*)\".*" "\\1" BRISOLT_HOME_PAGE "${home_page_line}")
string(REPLACE " " "-" package_version "${BRISOLT_VERSION_TEXT}")
set(BRISOLT_WINDOWS_PACKAGE "brisolt-${package_version}-windows-x64")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/brisolt.wxs.in
  ${PROJECT_BINARY_DIR}/packaging/brisolt.wxs @ONLY)
file(WRITE ${PROJECT_BINARY_DIR}/packaging/package-name "${BRISOLT_WINDOWS_PACKAGE}\n")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/home-page "${BRISOLT_HOME_PAGE}\n")
