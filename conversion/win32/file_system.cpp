#include "conversion/file_system.h"

#include <windows.h>
// These build on windows.h.
#include <winternl.h>

#include <climits>
#include <unordered_map>

#include "conversion/win32/wide_names.h"

namespace brisolt {
namespace {

// Sharing that lets other programs go on reading, writing, renaming or deleting the file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD ChunkOf(std::size_t size) {
  return static_cast<DWORD>(size < std::size_t{0x40000000} ? size : std::size_t{0x40000000});
}

bool IsDirectory(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION found;
  return ::GetFileInformationByHandle(file, &found) &&
         (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A directory opens (as on Linux) and fails at its first read.
OsError ReadFailure(HANDLE file) {
  const OsError error = OsError::Last();
  if (IsDirectory(file)) return OsError::Of(OsErrorKind::IsADirectory);
  return error;
}

// Files are opened by path: a name in folder is joined to the folder's own.
std::string PathIn(const Folder& folder, const std::string& name) {
  return folder.valid() ? JoinPath(folder.path(), name) : name;
}

// The volume and the file index of what handle is open on.
bool IdentityOf(HANDLE handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION found;
  if (!::GetFileInformationByHandle(handle, &found)) return false;
  identity.volume = found.dwVolumeSerialNumber;
  identity.file = (std::uint64_t{found.nFileIndexHigh} << 32) | found.nFileIndexLow;
  return true;
}

// The file's number on its volume, which the system holds with the file itself: unlike the
// volume's serial number, no question to the volume (wine asks its mount manager each time).
bool IndexOf(HANDLE handle, std::uint64_t& index) {
  IO_STATUS_BLOCK status;
  FILE_INTERNAL_INFORMATION found;
  const NTSTATUS result =
      ::NtQueryInformationFile(handle, &status, &found, sizeof found, FileInternalInformation);
  if (!NT_SUCCESS(result)) {
    ::SetLastError(::RtlNtStatusToDosError(result));
    return false;
  }
  index = static_cast<std::uint64_t>(found.IndexNumber.QuadPart);
  return true;
}

// Opens path to look at it; a device is not opened (false, and no error): a named pipe would
// take the look for its writer.
OsError OpenToLook(const std::string& path, Descriptor& file, bool& isDevice) {
  const std::wstring full = SystemPath(path);
  isDevice = IsDevicePath(full);
  if (isDevice) return {};
  file = Descriptor(::CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return OsError::Last();
  return {};
}

}  // namespace

// Shared for every use, deletion and renaming among them: the folder stays the user's to move.
OsError OpenFolder(const std::string& path, Folder& folder) {
  Descriptor handle(::CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return OsError::Last();
  if (!IsDirectory(handle.get())) return OsError::Of(OsErrorKind::NotADirectory);
  folder.handle_ = std::move(handle);
  folder.path_ = path;
  return {};
}

// The folder held cannot be reused while it is open, so the same volume and index are the same
// folder.
bool ReachesItsFiles(const Folder& folder) {
  if (!folder.valid()) return true;
  FileIdentity held;
  FileIdentity now;
  const Descriptor there(::CreateFileW(SystemPath(folder.path()).c_str(), FILE_READ_ATTRIBUTES,
                                       kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return there.valid() && IdentityOf(folder.handle().get(), held) && IdentityOf(there.get(), now) &&
         held == now;
}

OsError OpenForReading(const Folder& folder, const std::string& name, Descriptor& file) {
  return OpenForReading(PathIn(folder, name), file);
}

OsError OpenForReading(const std::string& path, Descriptor& file) {
  HANDLE handle = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return OsError::Last();
  file = Descriptor(handle);
  return {};
}

// The same numbers as GetFileInformationByHandle gives (it reads them from the same places),
// in calls that do not ask the volume for its serial number.
OsError LookAtWithinVolume(const Descriptor& file, FileInfo& info) {
  const DWORD type = ::GetFileType(file.get());
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return OsError::Last();
    info = FileInfo{};
    info.identity.file = reinterpret_cast<std::uintptr_t>(file.get());
    return {};
  }
  FILE_STANDARD_INFO standard;
  std::uint64_t index = 0;
  if (!::GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard, sizeof standard) ||
      !IndexOf(file.get(), index)) {
    return OsError::Last();
  }
  info.identity = FileIdentity{0, index};
  info.type = standard.Directory ? FileType::Directory : FileType::Regular;
  info.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
  info.modified = 0;
  info.changed = 0;
  FILE_BASIC_INFO times;
  if (::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &times, sizeof times)) {
    info.modified = times.LastWriteTime.QuadPart;
    info.changed = times.ChangeTime.QuadPart;
  }
  return {};
}

OsError LookAtWithinVolume(const Folder& folder, const std::string& name, FileInfo& info) {
  Descriptor file;
  bool isDevice = false;
  if (const OsError error = OpenToLook(PathIn(folder, name), file, isDevice)) return error;
  if (isDevice) {
    info = FileInfo{};
    return {};
  }
  return LookAtWithinVolume(file, info);
}

OsError LookAt(const Descriptor& file, FileInfo& info) {
  if (const OsError error = LookAtWithinVolume(file, info)) return error;
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return {};
  DWORD serial = 0;
  if (!::GetVolumeInformationByHandleW(file.get(), nullptr, 0, &serial, nullptr, nullptr, nullptr,
                                       0)) {
    return OsError::Last();
  }
  info.identity.volume = serial;
  return {};
}

OsError LookAt(const Folder& folder, const std::string& name, FileInfo& info) {
  return LookAt(PathIn(folder, name), info);
}

OsError LookAt(const std::string& path, FileInfo& info) {
  Descriptor file;
  bool isDevice = false;
  if (const OsError error = OpenToLook(path, file, isDevice)) return error;
  if (isDevice) {
    info = FileInfo{};
    return {};
  }
  return LookAt(file, info);
}

// The entries of a folder carry what a look at each would tell, but for the volume, which is
// the folder's; a link (a reparse point) may lead elsewhere and is looked at by its name.
void LookAtEach(const Folder& folder, const std::vector<std::string>& names,
                std::vector<LookedAt>& found) {
  found.assign(names.size(), LookedAt{});
  std::vector<bool> seen(names.size(), false);
  std::unordered_map<std::string_view, std::size_t> position;
  for (std::size_t i = 0; i < names.size(); ++i) position.emplace(names[i], i);

  const std::string path = folder.valid() ? folder.path() : std::string(".");
  const Descriptor listing(::CreateFileW(SystemPath(path).c_str(),
                                         FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
  FileInfo listed;
  if (listing.valid() && !LookAt(listing, listed) && listed.type == FileType::Directory) {
    // 8-byte aligned, as the entries' 64-bit fields are.
    std::vector<std::uint64_t> block(8192);
    const DWORD blockBytes = static_cast<DWORD>(block.size() * sizeof block[0]);
    while (::GetFileInformationByHandleEx(listing.get(), FileIdBothDirectoryInfo, block.data(),
                                          blockBytes)) {
      const char* at = reinterpret_cast<const char*>(block.data());
      for (;;) {
        const auto& entry = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
        const auto named = position.find(Narrow(
            std::wstring_view(entry.FileName, entry.FileNameLength / sizeof(wchar_t))));
        if (named != position.end() && (entry.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
          FileInfo& info = found[named->second].info;
          info.identity = FileIdentity{listed.identity.volume,
                                       static_cast<std::uint64_t>(entry.FileId.QuadPart)};
          info.type = (entry.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::Directory
                                                                         : FileType::Regular;
          info.size = static_cast<std::uint64_t>(entry.EndOfFile.QuadPart);
          info.modified = entry.LastWriteTime.QuadPart;
          info.changed = entry.ChangeTime.QuadPart;
          seen[named->second] = true;
        }
        if (entry.NextEntryOffset == 0) break;
        at += entry.NextEntryOffset;
      }
    }
  }
  // What the listing did not show (a link, a name gone, a listing that failed) is looked at
  // by its name, as alone.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!seen[i]) found[i].error = LookAt(folder, names[i], found[i].info);
  }
}

OsError StampOf(const std::string& path, FileStamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA found;
  if (!::GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &found)) {
    return OsError::Last();
  }
  const auto time = [](const FILETIME& at) {
    return static_cast<std::int64_t>((std::uint64_t{at.dwHighDateTime} << 32) | at.dwLowDateTime);
  };
  stamp = {(std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow,
           time(found.ftCreationTime), time(found.ftLastWriteTime)};
  return {};
}

OsError Read(const Descriptor& file, char* into, std::size_t size, std::size_t& got) {
  DWORD n = 0;
  if (!::ReadFile(file.get(), into, ChunkOf(size), &n, nullptr)) {
    // The writer of a pipe has gone: its end.
    if (::GetLastError() == ERROR_BROKEN_PIPE) {
      got = 0;
      return {};
    }
    return ReadFailure(file.get());
  }
  got = n;
  return {};
}

OsError ReadAt(const Descriptor& file, char* into, std::size_t size, std::uint64_t at,
               std::size_t& got) {
  // A read at an offset moves the position of a handle opened for plain reads: it goes back.
  LARGE_INTEGER position = {};
  const LARGE_INTEGER zero = {};
  const bool kept = ::SetFilePointerEx(file.get(), zero, &position, FILE_CURRENT);
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(at);
  where.OffsetHigh = static_cast<DWORD>(at >> 32);
  DWORD n = 0;
  const bool read = ::ReadFile(file.get(), into, ChunkOf(size), &n, &where);
  const OsError error =
      read || ::GetLastError() == ERROR_HANDLE_EOF ? OsError() : ReadFailure(file.get());
  if (kept) ::SetFilePointerEx(file.get(), position, nullptr, FILE_BEGIN);
  got = read ? n : 0;
  return error;
}

OsError ListDirectory(const Folder& directory,
                      const std::function<void(std::string_view name)>& each) {
  return ListDirectory(directory.valid() ? directory.path() : std::string("."), each);
}

OsError ListDirectory(const std::string& directory,
                      const std::function<void(std::string_view name)>& each) {
  std::wstring pattern = SystemPath(directory);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  // Every name, checked by the caller: the system's own "*.aqd" also matches through the
  // generated short names ("x.aqdx" is "X~1.AQD").
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const OsError error = OsError::Last();
    return error.code() == ERROR_FILE_NOT_FOUND ? OsError() : error;
  }
  OsError error;
  do {
    each(Narrow(found.cFileName));
  } while (::FindNextFileW(search, &found));
  if (::GetLastError() != ERROR_NO_MORE_FILES) error = OsError::Last();
  ::FindClose(search);
  return error;
}

OsError EnterFolder(const std::string& path) {
  if (!::SetCurrentDirectoryW(Wide(path).c_str())) return OsError::Last();
  return {};
}

bool OpenFilesHoldTheirNames() { return true; }

bool HasNoName(const Descriptor& file) {
  FILE_STANDARD_INFO standard = {};
  return ::GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard,
                                        sizeof standard) &&
         standard.NumberOfLinks == 0;
}

}  // namespace brisolt
