#include <windows.h>

#include <iterator>

#include "conversion/os_error_kinds.h"
#include "conversion/win32/wide_names.h"

namespace brisolt {
namespace {

// "An operation is not supported on a directory", which the SDK's headers here lack.
constexpr int kDirectoryNotSupported = 336;

constexpr OsErrorCode kCodes[] = {
    {ERROR_SUCCESS, OsErrorKind::None},
    {ERROR_FILE_NOT_FOUND, OsErrorKind::NotFound},
    {ERROR_PATH_NOT_FOUND, OsErrorKind::NotFound},
    {ERROR_INVALID_NAME, OsErrorKind::NotFound},
    {ERROR_BAD_NETPATH, OsErrorKind::NotFound},
    {ERROR_DIRECTORY, OsErrorKind::NotADirectory},
    // Windows has words for it, wine none.
    {kDirectoryNotSupported, OsErrorKind::IsADirectory,
     "An operation is not supported on a directory"},
    {ERROR_ACCESS_DENIED, OsErrorKind::NoAccess},
    {ERROR_WRITE_PROTECT, OsErrorKind::NoAccess},
    {ERROR_PIPE_NOT_CONNECTED, OsErrorKind::NoReader},
    {ERROR_CANCELLED, OsErrorKind::Cancelled},
    {ERROR_OPERATION_ABORTED, OsErrorKind::Cancelled},
    {ERROR_GEN_FAILURE, OsErrorKind::Other},
};

}  // namespace

const OsErrorCodes& SystemErrorCodes() {
  static constexpr OsErrorCodes kTable{kCodes, std::size(kCodes), "Windows error "};
  return kTable;
}

int LastSystemErrorCode() { return static_cast<int>(::GetLastError()); }

// FormatMessage ends its words with a full stop and a line end.
std::string SystemErrorWords(int code) {
  wchar_t* words = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::string text;
  if (length > 0 && words != nullptr) text = Narrow(std::wstring_view(words, length));
  if (words != nullptr) ::LocalFree(words);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace brisolt
