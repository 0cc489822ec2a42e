#include "cli/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "cli/win32/console.h"
#include "conversion/io_error.h"
#include "conversion/os_error.h"

namespace brisolt {
namespace {

UINT consoleCodePage = 0;

void RestoreConsole() {
  if (consoleCodePage != 0) ::SetConsoleOutputCP(consoleCodePage);
}

std::wstring Wide(const std::string& utf8) {
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                        length, nullptr, nullptr);
  return narrow;
}

}  // namespace

void PrepareProcess() {
  // Names outside the console's code page show as they are: what is printed is UTF-8, as the
  // program's code page is. The console gets its own page back at the end.
  if (const UINT page = ::GetConsoleOutputCP(); page != 0 && page != CP_UTF8) {
    consoleCodePage = page;
    ::SetConsoleOutputCP(CP_UTF8);
    std::atexit(RestoreConsole);
  }
  // The same bytes as on other systems: no carriage return added before each line end.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::string AbsoluteDirectory(const std::string& directory) {
  const std::wstring wide = Wide(directory);
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(needed, L'\0');
  const DWORD length =
      needed == 0 ? 0 : ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed)
    ThrowIoError("open the directory", directory, OsError::Last());
  full.resize(length);
  const DWORD attributes = ::GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    ThrowIoError("open the directory", directory, OsError::Last());
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ThrowIoError("open the directory", directory, OsError::Of(OsErrorKind::NotADirectory));
  }
  // "C:\data\" and "C:\data" are one folder; the run adds its own separator.
  if (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return Narrow(full);
}

// The C library keeps the system's code of a failed write beside its own errno.
OsError LastStreamError() {
  return _doserrno != 0 ? OsError::FromCode(static_cast<int>(_doserrno))
                        : OsError::Of(OsErrorKind::Other);
}

void RestoreConsoleForExit() { RestoreConsole(); }

}  // namespace brisolt
