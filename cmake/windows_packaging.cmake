# The Windows zip and MSI: scripts/package-windows.sh makes them from what is written here
# (the installer's description with the version, the package's base name).
math(EXPR msi_minor "${PROJECT_VERSION_MINOR}")
set(BRISOLT_MSI_VERSION "${PROJECT_VERSION_MAJOR}.${msi_minor}.0")
set(BRISOLT_WINDOWS_PACKAGE "brisolt-${PROJECT_VERSION}-windows-x64")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/brisolt.wxs.in
  ${PROJECT_BINARY_DIR}/packaging/brisolt.wxs @ONLY)
file(WRITE ${PROJECT_BINARY_DIR}/packaging/package-name "${BRISOLT_WINDOWS_PACKAGE}\n")
