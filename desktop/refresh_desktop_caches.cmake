# Run by `cmake --install`: the file type and the desktop file's MimeType take effect only
# once the desktop's caches are rebuilt. A staged install (DESTDIR, as cpack makes the
# package) leaves that to the package manager, whose triggers rebuild them on the system.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(data "${CMAKE_INSTALL_PREFIX}/${BRISOLT_DATA_DIR}")
find_program(update_mime update-mime-database)
find_program(update_desktop update-desktop-database)
if(update_mime)
  message(STATUS "Updating: ${data}/mime")
  execute_process(COMMAND ${update_mime} "${data}/mime")
endif()
if(update_desktop)
  message(STATUS "Updating: ${data}/applications")
  execute_process(COMMAND ${update_desktop} "${data}/applications")
endif()
