# The release as Windows numbers it. Windows Installer orders products by their first three
# numbers only, each a plain number: "1.05 beta" and "1.05" would both be 1.5, so the third
# number ranks the stage, a final release last: alpha 100, beta 200, rc 300 (a stage's own
# number added: "1.06 beta 2" is 1.6.202), final 1000. The files carry the same numbers, so
# that a later release's file is also the newer one by its version.
set(stage_ranks alpha 100 beta 200 rc 300)
if(BRISOLT_VERSION_STAGE STREQUAL "")
  set(stage_number 1000)
elseif(BRISOLT_VERSION_STAGE MATCHES "^(alpha|beta|rc) ?([0-9]*)$")
  list(FIND stage_ranks "${CMAKE_MATCH_1}" at)
  math(EXPR at "${at} + 1")
  list(GET stage_ranks ${at} stage_number)
  if(CMAKE_MATCH_2)
    math(EXPR stage_number "${stage_number} + ${CMAKE_MATCH_2}")
  endif()
else()
  message(FATAL_ERROR "The stage \"${BRISOLT_VERSION_STAGE}\" is none of alpha, beta, rc "
    "(with or without a number) or empty: Windows could not order it")
endif()
math(EXPR version_major "${PROJECT_VERSION_MAJOR}")
math(EXPR version_minor "${PROJECT_VERSION_MINOR}")
set(BRISOLT_MSI_VERSION "${version_major}.${version_minor}.${stage_number}")
set(BRISOLT_FILE_VERSION "${BRISOLT_MSI_VERSION}.0")
set(BRISOLT_FILE_VERSION_COMMAS "${version_major},${version_minor},${stage_number},0")
