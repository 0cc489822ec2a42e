#pragma once

#include <cstddef>
#include <string>

namespace brisolt {

// The cases of a failed system call that the library's logic tells apart; every other
// failure is Other and only shown.
enum class OsErrorKind {
  None,
  NotFound,
  NotADirectory,
  IsADirectory,
  NoAccess,
  NoReader,
  Cancelled,
  Other
};

// One of the system's error codes and its kind, with words for it where the system may have
// none.
struct OsErrorCode {
  int code;
  OsErrorKind kind;
  const char* words = nullptr;
};

// The table of kinds as each platform maps its codes to them (posix/os_error.cpp,
// win32/os_error.cpp); os_error.cpp does the rest once for both.
struct OsErrorCodes {
  // Every kind, the first code of each being the one a failure of that kind reports; a code
  // that is not here is Other.
  const OsErrorCode* codes;
  std::size_t count;
  // A code without words, of the system or of the table, is named this and its number.
  const char* unnamed;
};
const OsErrorCodes& SystemErrorCodes();
// The code that the last failed system call of this thread left.
int LastSystemErrorCode();
// The system's words for code in the shape of the other messages, one line without a final
// full stop; empty where it has none.
std::string SystemErrorWords(int code);

}  // namespace brisolt
