#include "conversion/standard_streams.h"

#include <windows.h>

namespace brisolt {
namespace {

constexpr DWORD kStreams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
bool closedAtStart[3] = {false, false, false};

// No handle, or one that is no open handle of this process: a value that the system would
// give again to a file the run opens.
bool IsClosed(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  ::SetLastError(NO_ERROR);
  return ::GetFileType(handle) == FILE_TYPE_UNKNOWN && ::GetLastError() == ERROR_INVALID_HANDLE;
}

}  // namespace

void OpenClosedStandardStreams() {
  for (int i = 0; i < 3; ++i) {
    if (!IsClosed(::GetStdHandle(kStreams[i]))) continue;
    closedAtStart[i] = true;
    const HANDLE null =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ::SetStdHandle(kStreams[i], null != INVALID_HANDLE_VALUE ? null : nullptr);
  }
}

bool ClosedAtStart(StandardStream stream) { return closedAtStart[static_cast<int>(stream)]; }

OsError ClosedStreamError() { return OsError::FromCode(ERROR_INVALID_HANDLE); }

// Windows has no names of a process's own handles; CONOUT$ is the console, not standard output.
bool NamesStandardOutput(const std::string&) { return false; }

Descriptor StandardStreamFile(StandardStream stream) {
  const HANDLE own = ::GetStdHandle(kStreams[static_cast<int>(stream)]);
  if (IsClosed(own)) return {};
  if (::GetFileType(own) == FILE_TYPE_DISK) {
    const HANDLE reading = ::ReOpenFile(own, GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (reading != INVALID_HANDLE_VALUE) return Descriptor(reading);
  }
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    return {};
  }
  return Descriptor(copy);
}

}  // namespace brisolt
