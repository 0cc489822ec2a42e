#include "ui/win32/working_folder.h"

#include <windows.h>

#include "conversion/io_error.h"
#include "conversion/os_error.h"
#include "conversion/win32/wide_names.h"

namespace brisolt {
namespace {

// The volume and the file index that name a folder, or nothing when it cannot be opened.
bool FolderIdentity(const std::string& folder, BY_HANDLE_FILE_INFORMATION& identity) {
  // Backup semantics: the only way to open a folder itself.
  HANDLE handle = CreateFileW(Wide(folder).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, &identity) != FALSE;
  CloseHandle(handle);
  return known;
}

}  // namespace

std::string WorkingDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
  if (length >= path.size()) {
    path.resize(length);
    length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
  }
  path.resize(length);
  if (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return Narrow(path);
}

void EnterFolder(const std::wstring& path) {
  std::wstring folder = path;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // Up to and with the separator, so that a file at a drive's root means the root.
    const std::size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? L"." : folder.substr(0, slash + 1);
  }
  if (SetCurrentDirectoryW(folder.c_str()) == FALSE) {
    throw IoError("open the directory", Narrow(path), OsError::Last());
  }
}

bool SameFolder(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return FolderIdentity(a, first) && FolderIdentity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace brisolt
