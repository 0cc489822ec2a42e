// The output's steps on Windows: each one job, of a call or a few. Files are reached by path,
// in the long form of the system's calls.
#include "conversion/output_primitives.h"

#include <aclapi.h>
#include <windows.h>

#include "conversion/temporary_name.h"
#include "conversion/win32/wide_names.h"

namespace brisolt {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What a replaced file passes on besides its security descriptor.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

DWORD ChunkOf(std::size_t size) {
  constexpr std::size_t kMostAtOnce = std::size_t{64} << 20;
  return static_cast<DWORD>(size < kMostAtOnce ? size : kMostAtOnce);
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

std::wstring SystemPathIn(const Folder& base, const std::string& path) {
  return SystemPath(base.valid() ? JoinPath(base.path(), path) : path);
}

bool SetDeleteMark(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO mark = {};
  mark.DeleteFile = deleted ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &mark, sizeof mark);
}

// Without the rename of POSIX, a name that another program holds open, even with
// share-delete, is refused as if access were denied; the output itself may be deleted.
bool HeldOpenElsewhere(const OsError& error, const std::wstring& target) {
  if (error.code() != ERROR_ACCESS_DENIED) return false;
  const Descriptor old(::CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return old.valid();
}

// Replacing a name that another program holds open with share-delete works with the
// semantics of POSIX (Windows 10 1809 on); elsewhere the classic rename.
bool RenameOver(HANDLE file, const std::wstring& target) {
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
  std::string room(bytes, '\0');
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(room.data());
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  target.copy(rename->FileName, target.size());
  constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
  constexpr DWORD kReplaceIfExists = 0x1;
  constexpr DWORD kPosixSemantics = 0x2;
  // The flags take the place of the old ReplaceIfExists byte.
  rename->ReplaceIfExists = TRUE;
  auto* flags = reinterpret_cast<DWORD*>(room.data());
  const DWORD classic = *flags;
  *flags = kReplaceIfExists | kPosixSemantics;
  if (::SetFileInformationByHandle(file, kRenameInfoEx, rename, static_cast<DWORD>(bytes))) {
    return true;
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
      error != ERROR_INVALID_FUNCTION && error != ERROR_CALL_NOT_IMPLEMENTED) {
    ::SetLastError(error);
    return false;
  }
  *flags = classic;
  return ::SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(bytes));
}

}  // namespace

// What a file being replaced passes on to the new one.
struct PassedOnState {
  PassedOnState() = default;
  PassedOnState(const PassedOnState&) = delete;
  PassedOnState& operator=(const PassedOnState&) = delete;
  ~PassedOnState() {
    if (security != nullptr) ::LocalFree(security);
  }

  DWORD attributes = 0;
  PSECURITY_DESCRIPTOR security = nullptr;  // LocalFree'd
  PACL access = nullptr;                    // inside security
  bool accessProtected = false;
};

void PassedOnDeleter::operator()(PassedOnState* state) const { delete state; }

const char kAccessListName[] = "security descriptor";

// The writes here wait until done, so there is no moment to ask whether to stop: a pipe that
// takes nothing is left by a second Ctrl+C, which ends the process.
OsError WriteAll(const Descriptor& file, std::string_view bytes, const std::uint64_t* at,
                 const std::function<bool()>&) {
  std::uint64_t offset = at != nullptr ? *at : 0;
  while (!bytes.empty()) {
    OVERLAPPED where = At(offset);
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), ChunkOf(bytes.size()), &written,
                     at != nullptr ? &where : nullptr)) {
      return OsError::Last();
    }
    if (written == 0) return OsError::FromCode(ERROR_WRITE_FAULT);
    bytes.remove_prefix(written);
    offset += written;
  }
  return {};
}

OsError Sync(const Descriptor& file) {
  return ::FlushFileBuffers(file.get()) ? OsError() : OsError::Last();
}

// No name leads to a handle of the process's own: "CONOUT$" is the console, opened anew.
int OwnDescriptorNamed(const Folder&, const std::string&) { return -1; }

OsError OpensAnewByName(int, bool& anew) {
  anew = true;
  return {};
}

OsError CopyToWriteThrough(int, Descriptor&) { return OsError::Of(OsErrorKind::Other); }

// A link's own name is renamed over, as Windows renames.
std::string WhereLinksLead(const Folder&, const std::string& path) { return path; }

OsError OpenOutputFolder(const Folder& base, OutputPlace& place) {
  const std::wstring folder = SystemPathIn(base, place.folder);
  place.shownFolder = ShownPath(folder);
  place.fullPath = JoinPath(Narrow(folder), place.name);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return OsError::Last();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return OsError::Of(OsErrorKind::NotADirectory);
  return {};
}

// Nothing holds the folder here: a file not found in it is one whose folder has gone.
bool FolderStillStands(const OutputPlace&) { return false; }

// Who may replace a file is for its access list to say, which making the file beside asks.
bool OnlyItsOwnerMayReplace(const OutputPlace&) { return false; }

StepFailure OpenDevice(const Folder& base, const std::string& path, Descriptor& device) {
  const std::wstring full = SystemPathIn(base, path);
  // The console's own name for its screen: "\\.\CON" is the console for reading too.
  const std::wstring opened = _wcsicmp(full.c_str(), L"\\\\.\\CON") == 0 ? L"CONOUT$" : full;
  device =
      Descriptor(::CreateFileW(opened.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (device.valid()) return {};
  const DWORD error = ::GetLastError();
  if (error == ERROR_PIPE_BUSY || error == ERROR_PIPE_NOT_CONNECTED) return Refusal::NoReader;
  return OsError::FromCode(static_cast<int>(error));
}

// Marked for deletion from the start, so that a failure or a kill at any moment leaves
// nothing behind. Share-delete, so that the mark and the rename by handle are allowed while a
// reader of the results holds it too; the reader is opened before the mark, which refuses
// every open after it.
StepFailure MakeFileBeside(const OutputPlace& place, FileBeside& made) {
  const std::string folder = FolderOfPath(place.fullPath);
  std::wstring path;
  for (int attempt = 0; attempt < 100 && !made.file.valid(); ++attempt) {
    path = Wide(JoinPath(folder, TemporaryName()));
    made.file = Descriptor(::CreateFileW(
        path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC,
        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!made.file.valid() && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!made.file.valid()) return OsError::Last();
  made.reader = Descriptor(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!SetDeleteMark(made.file.get(), true)) return OsError::Last();
  return {};
}

// The mark for deletion removes it with its last handle, and its name too where the list of
// results still reads it. Windows 10 1709 on drops the name with this handle instead, so that
// the list reads the lines on with nothing left in the folder; elsewhere the mark stays as it was.
void RemoveFileBeside(const OutputPlace&, FileBeside& made) {
  FILE_STANDARD_INFO standard = {};
  if (!made.file.valid() ||
      !::GetFileInformationByHandleEx(made.file.get(), FileStandardInfo, &standard,
                                      sizeof standard) ||
      !standard.DeletePending) {
    return;  // put in place
  }
  FILE_DISPOSITION_INFO_EX mark = {};
  mark.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS;
  constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
  const BOOL dropped =
      ::SetFileInformationByHandle(made.file.get(), kDispositionInfoEx, &mark, sizeof mark);
  (void)dropped;  // refused, the name goes with the last handle
}

// A copy of the reader, which reads only: others that share reading but not deletion still
// open the output. A list that holds it lets it go once the output is in place or given up
// (OpenFilesHoldTheirNames), so that it neither keeps a failed run's file nor stops a later
// run from replacing the output.
Descriptor HandleForReadingBack(const FileBeside& made) {
  HANDLE copy = nullptr;
  if (!made.reader.valid() ||
      !::DuplicateHandle(::GetCurrentProcess(), made.reader.get(), ::GetCurrentProcess(), &copy, 0,
                         FALSE, DUPLICATE_SAME_ACCESS)) {
    return {};
  }
  return Descriptor(copy);
}

// Through a handle that shows whether another program holds the file open without letting it
// be renamed over.
StepFailure LookAtReplaced(const OutputPlace& place, PassedOn& passedOn) {
  passedOn.reset(new PassedOnState);
  const std::wstring path = Wide(place.fullPath);
  Descriptor old(::CreateFileW(path.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES,
                               kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                               nullptr));
  if (!old.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION) return Refusal::HeldOpen;
  if (!old.valid()) {
    old = Descriptor(::CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  }
  if (!old.valid()) return OsError::Last();
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(old.get(), &info)) passedOn->attributes = info.dwFileAttributes;
  // Windows renames nothing over a read-only file: said before the run, not blamed on others.
  if ((passedOn->attributes & FILE_ATTRIBUTE_READONLY) != 0) return Refusal::ReadOnly;
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR security = nullptr;
  if (::GetSecurityInfo(old.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        &access, nullptr, &security) == ERROR_SUCCESS) {
    passedOn->security = security;
    passedOn->access = access;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(security, &control, &revision)) {
      passedOn->accessProtected = (control & SE_DACL_PROTECTED) != 0;
    }
  }
  return {};
}

OsError KeepModeAndAttributes(const Descriptor& file, const PassedOnState& passedOn) {
  if ((passedOn.attributes & kKeptAttributes) == 0) return {};
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = passedOn.attributes & kKeptAttributes;
  if (!::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic)) {
    return OsError::Last();
  }
  return {};
}

// Never wider than it was. Its owner is the user who writes it now, as of a file the user
// makes.
OsError KeepAccessList(const Descriptor& file, const OutputPlace&, const PassedOnState& passedOn) {
  if (passedOn.access == nullptr) return {};
  const SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION | (passedOn.accessProtected ? PROTECTED_DACL_SECURITY_INFORMATION
                                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
  const DWORD error = ::SetSecurityInfo(file.get(), SE_FILE_OBJECT, what, nullptr, nullptr,
                                        passedOn.access, nullptr);
  return error == ERROR_SUCCESS ? OsError() : OsError::FromCode(static_cast<int>(error));
}

// Windows has no call to send a file's blocks on early: the flush before the switch does it.
struct EarlyWriteBack::State {};

EarlyWriteBack::EarlyWriteBack(const Descriptor&) {}

EarlyWriteBack::~EarlyWriteBack() = default;

void EarlyWriteBack::Written(std::uint64_t, std::uint64_t) {}

OsError EarlyWriteBack::Stop() { return {}; }

// The mark cleared, the file is renamed by its handle over the output; between the two, a
// few microseconds, a kill leaves the complete file under its temporary name.
StepFailure PutInPlace(const OutputPlace& place, FileBeside& made, bool replaces) {
  const HANDLE file = made.file.get();
  if (!SetDeleteMark(file, false)) return OsError::Last();
  const std::wstring target = Wide(place.fullPath);
  if (RenameOver(file, target)) return {};
  const OsError error = OsError::Last();
  SetDeleteMark(file, true);
  if (error.code() == ERROR_SHARING_VIOLATION || (replaces && HeldOpenElsewhere(error, target))) {
    return Refusal::HeldOpen;
  }
  return error;
}

StepFailure OpenToFill(const OutputPlace& place, Descriptor& file) {
  file = Descriptor(::CreateFileW(Wide(place.fullPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.valid()) return {};
  if (::GetLastError() == ERROR_SHARING_VIOLATION) return Refusal::HeldOpen;
  return OsError::Last();
}

Turn TryToTakeTurn(const Descriptor& file) {
  OVERLAPPED whole = {};
  if (::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
    return Turn::Taken;
  }
  return ::GetLastError() == ERROR_LOCK_VIOLATION ? Turn::Busy : Turn::Unguarded;
}

// The user's temporary folder, named in messages without its final backslash.
OsError MakeWaitingFile(Descriptor& file, std::string& folder) {
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, temporary);
  const std::string found = Narrow(std::wstring(temporary, length));
  folder = found;
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  for (int attempt = 0; attempt < 100; ++attempt) {
    file = Descriptor(::CreateFileW(
        Wide(JoinPath(found, TemporaryName())).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file.valid() || ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return file.valid() ? OsError() : OsError::Last();
}

// Room is reserved here by making the file longer.
StepFailure ReserveRoom(const Descriptor&, std::uint64_t) { return Refusal::Unsupported; }

OsError GrowTo(const Descriptor& file, std::uint64_t, std::uint64_t size) {
  return CutTo(file, size);
}

OsError CutTo(const Descriptor& file, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end = {};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end)
             ? OsError()
             : OsError::Last();
}

// Nothing copies between two open files inside the system here.
std::uint64_t CopyInKernel(const Descriptor&, const Descriptor&, std::uint64_t) { return 0; }

}  // namespace brisolt
