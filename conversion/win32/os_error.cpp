#include "conversion/os_error.h"

#include <windows.h>

#include "conversion/win32/wide_names.h"

namespace brisolt {
namespace {

// "An operation is not supported on a directory", which the SDK's headers here lack.
constexpr int kDirectoryNotSupported = 336;

OsErrorKind KindOf(int code) {
  switch (code) {
    case ERROR_SUCCESS:
      return OsErrorKind::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return OsErrorKind::NotFound;
    case ERROR_DIRECTORY:
      return OsErrorKind::NotADirectory;
    case kDirectoryNotSupported:
      return OsErrorKind::IsADirectory;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return OsErrorKind::NoAccess;
    case ERROR_PIPE_NOT_CONNECTED:
      return OsErrorKind::NoReader;
    case ERROR_CANCELLED:
    case ERROR_OPERATION_ABORTED:
      return OsErrorKind::Cancelled;
    default:
      return OsErrorKind::Other;
  }
}

int CodeOf(OsErrorKind kind) {
  switch (kind) {
    case OsErrorKind::None:
      return ERROR_SUCCESS;
    case OsErrorKind::NotFound:
      return ERROR_FILE_NOT_FOUND;
    case OsErrorKind::NotADirectory:
      return ERROR_DIRECTORY;
    case OsErrorKind::IsADirectory:
      return kDirectoryNotSupported;
    case OsErrorKind::NoAccess:
      return ERROR_ACCESS_DENIED;
    case OsErrorKind::NoReader:
      return ERROR_PIPE_NOT_CONNECTED;
    case OsErrorKind::Cancelled:
      return ERROR_CANCELLED;
    case OsErrorKind::Other:
      break;
  }
  return ERROR_GEN_FAILURE;
}

}  // namespace

OsError OsError::Of(OsErrorKind kind) { return OsError(CodeOf(kind), kind); }

OsError OsError::Last() { return FromCode(static_cast<int>(::GetLastError())); }

OsError OsError::FromCode(int code) { return OsError(code, KindOf(code)); }

// The system's words, in the shape of the other messages: one line, no final full stop.
std::string OsError::Text() const {
  wchar_t* words = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code_), 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::string text;
  if (length > 0 && words != nullptr) text = Narrow(std::wstring_view(words, length));
  if (words != nullptr) ::LocalFree(words);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  // Where the system has no words for it (wine), those that Windows has.
  if (text.empty() && code_ == kDirectoryNotSupported) {
    text = "An operation is not supported on a directory";
  }
  if (text.empty()) text = "Windows error " + std::to_string(code_);
  return text;
}

}  // namespace brisolt
