# Cross-builds the Windows programs (64-bit only) with Debian's mingw-w64 compilers, the
# posix-threads flavour that std::thread needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRISOLT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRISOLT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRISOLT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRISOLT_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRISOLT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs only the system's own libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s")
# Tests run the programs under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
