#include <aclapi.h>
#include <windows.h>

#include <cstdint>
#include <random>

#include "conversion/descriptor.h"
#include "conversion/io_error.h"
#include "conversion/output_way.h"
#include "conversion/win32/wide_names.h"

namespace brisolt {
namespace {

constexpr std::size_t kCopyBlockSize = 1024 * 1024;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What a replaced file passes on besides its security descriptor.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

DWORD ChunkOf(std::size_t size) {
  return static_cast<DWORD>(size < kCopyBlockSize * 64 ? size : kCopyBlockSize * 64);
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// Writes all of bytes, at offset where the handle is a file, else where the device is. The
// writes here wait until done, so there is no moment to ask whether to stop: a pipe that
// takes nothing is left by a second Ctrl+C, which ends the process.
DWORD WriteAll(HANDLE file, std::string_view bytes, const std::uint64_t* offset) {
  std::uint64_t at = offset != nullptr ? *offset : 0;
  while (!bytes.empty()) {
    OVERLAPPED where = At(at);
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), ChunkOf(bytes.size()), &written,
                     offset != nullptr ? &where : nullptr)) {
      return ::GetLastError();
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
    at += written;
  }
  return ERROR_SUCCESS;
}

// Short and of its own, so that an output name of any valid length still leaves room.
std::wstring TemporaryName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr wchar_t kDigits[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring name = L".brisolt-";
  for (int i = 0; i < 8; ++i) name += kDigits[generator() % (sizeof kDigits / sizeof *kDigits - 1)];
  return name + L".tmp";
}

bool SetDeleteMark(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO mark = {};
  mark.DeleteFile = deleted ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &mark, sizeof mark);
}

[[noreturn]] void ThrowHeldOpen(const std::string& name) {
  throw ConversionError(
      {"Cannot replace ", Named{name}, ": it is open in another program; close it there"});
}

[[noreturn]] void ThrowMissingFolder(const std::string& name, const char* what,
                                     const std::string& folder, const OsError& error) {
  std::string cause = ": " + error.Text();
  if (error.kind() == OsErrorKind::NotFound || error.kind() == OsErrorKind::NotADirectory) {
    const DWORD attributes = ::GetFileAttributesW(SystemPath(folder).c_str());
    const bool isAFile =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    cause = isAFile ? " is not a folder" : " does not exist";
  }
  throw ConversionError(
      {"Cannot create ", Named{name}, ": the " + std::string(what) + " ", Named{folder}, cause});
}

// What the ways here share: handle() is where the bytes are written.
class Win32Way : public OutputWay {
 public:
  HANDLE handle() const { return file_.get(); }

  OsError Write(std::string_view bytes, const std::function<bool()>&) override {
    const DWORD error = WriteAll(handle(), bytes, atOffsets_ ? &written_ : nullptr);
    if (error != ERROR_SUCCESS) return OsError::FromCode(static_cast<int>(error));
    written_ += bytes.size();
    return {};
  }

  ConversionError WriteFailure(const OsError& error) const override {
    return IoError("write", name_, error);
  }

 protected:
  Win32Way(const std::string& name, bool atOffsets) : name_(name), atOffsets_(atOffsets) {}
  [[noreturn]] void Throw(std::string_view action, const OsError& error) const {
    ThrowIoError(action, name_, error);
  }
  [[noreturn]] void ThrowLast(std::string_view action) const { Throw(action, OsError::Last()); }

  const std::string& name_;
  Descriptor file_;
  std::uint64_t written_ = 0;

 private:
  // Files are written at their own offsets, so that a handle for reading them back, which
  // shares the position, cannot move where the next bytes go.
  bool atOffsets_;
};

// What a file being replaced passes on to the new one.
struct Replaced {
  DWORD attributes = 0;
  PSECURITY_DESCRIPTOR security = nullptr;  // LocalFree'd
  PACL access = nullptr;                    // inside security
  bool accessProtected = false;

  Replaced() = default;
  Replaced(const Replaced&) = delete;
  Replaced& operator=(const Replaced&) = delete;
  ~Replaced() {
    if (security != nullptr) ::LocalFree(security);
  }
};

// A new file in the output's folder, marked for deletion from the start, so that a failure
// or a kill at any moment leaves nothing behind; once complete the mark is cleared and that
// very file is renamed over the output.
class NewFile : public Win32Way {
 public:
  NewFile(const std::string& name, Descriptor file, std::wstring target, const Replaced* replaced)
      : Win32Way(name, true), target_(std::move(target)), replaces_(replaced != nullptr) {
    file_ = std::move(file);
    if (replaced != nullptr) KeepWhoMayUseIt(*replaced);
  }

  // No handle is lent out for reading back: one that outlives the run would keep a failed
  // run's file under its temporary name, and keep other programs that share no deletion
  // from opening the output. The results are kept as they are made instead.
  Descriptor OpenForReadingBack() const override { return {}; }

  // A file being replaced needs its successor safely on disk before the switch; a new
  // output lost in a crash is made again from the untouched inputs.
  void Finish() override {
    if (replaces_ && !::FlushFileBuffers(handle())) ThrowLast("write");
  }

  // Between clearing the mark and the rename, a few microseconds, a kill leaves the complete
  // file under its temporary name.
  void Commit() override {
    if (!SetDeleteMark(handle(), false)) ThrowLast(replaces_ ? "replace" : "create");
    if (!RenameOverTarget()) {
      const OsError error = OsError::Last();
      SetDeleteMark(handle(), true);
      if (error.code() == ERROR_SHARING_VIOLATION || HeldOpenElsewhere(error)) ThrowHeldOpen(name_);
      Throw(replaces_ ? "replace" : "create", error);
    }
    const OsError ignored = file_.Close();
    (void)ignored;  // written and flushed already; a close reports nothing more
  }

 private:
  // The replaced file's access list: never wider than it was. Its owner is the user who
  // writes it now, as a file the user makes.
  void KeepWhoMayUseIt(const Replaced& replaced) {
    if (replaced.access != nullptr) {
      const SECURITY_INFORMATION what =
          DACL_SECURITY_INFORMATION |
          (replaced.accessProtected ? PROTECTED_DACL_SECURITY_INFORMATION
                                    : UNPROTECTED_DACL_SECURITY_INFORMATION);
      const DWORD error = ::SetSecurityInfo(handle(), SE_FILE_OBJECT, what, nullptr, nullptr,
                                            replaced.access, nullptr);
      if (error != ERROR_SUCCESS) {
        throw ConversionError({"Cannot replace ", Named{name_},
                               ": its security descriptor cannot be kept: " +
                                   OsError::FromCode(static_cast<int>(error)).Text()});
      }
    }
    if ((replaced.attributes & kKeptAttributes) != 0) {
      FILE_BASIC_INFO basic = {};
      basic.FileAttributes = replaced.attributes & kKeptAttributes;
      if (!::SetFileInformationByHandle(handle(), FileBasicInfo, &basic, sizeof basic)) {
        ThrowLast("create");
      }
    }
  }

  // Without the rename of POSIX, a name that another program holds open, even with
  // share-delete, is refused as if access were denied; the output itself may be deleted.
  bool HeldOpenElsewhere(const OsError& error) const {
    if (!replaces_ || error.code() != ERROR_ACCESS_DENIED) return false;
    Descriptor old(::CreateFileW(target_.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return old.valid();
  }

  // Replacing a name that another program holds open with share-delete works with the
  // semantics of POSIX (Windows 10 1809 on); elsewhere the classic rename.
  bool RenameOverTarget() {
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target_.size() * sizeof(wchar_t);
    std::string room(bytes, '\0');
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(room.data());
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target_.size() * sizeof(wchar_t));
    target_.copy(rename->FileName, target_.size());
    constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    constexpr DWORD kReplaceIfExists = 0x1;
    constexpr DWORD kPosixSemantics = 0x2;
    // The flags take the place of the old ReplaceIfExists byte.
    rename->ReplaceIfExists = TRUE;
    auto* flags = reinterpret_cast<DWORD*>(room.data());
    const DWORD classic = *flags;
    *flags = kReplaceIfExists | kPosixSemantics;
    if (::SetFileInformationByHandle(handle(), kRenameInfoEx, rename, static_cast<DWORD>(bytes))) {
      return true;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
        error != ERROR_INVALID_FUNCTION && error != ERROR_CALL_NOT_IMPLEMENTED) {
      ::SetLastError(error);
      return false;
    }
    *flags = classic;
    return ::SetFileInformationByHandle(handle(), FileRenameInfo, rename,
                                        static_cast<DWORD>(bytes));
  }

  std::wstring target_;
  bool replaces_;
};

// An existing file in a folder that does not let us make a file: the results wait in a
// temporary file of the user's temporary folder, room for them is reserved in the file, and
// only then is it overwritten and cut to their size, locked for the whole run. A kill during
// that copy is the one moment that can leave it part old, part new.
class FilledInPlace : public Win32Way {
 public:
  FilledInPlace(const std::string& name, const std::wstring& path, const OutputWaits& waits)
      : Win32Way(name, true) {
    target_ = Descriptor(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target_.valid()) {
      if (::GetLastError() == ERROR_SHARING_VIOLATION) ThrowHeldOpen(name_);
      ThrowLast("create");
    }
    TakeTurn(waits);
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(target_.get(), &size)) ThrowLast("create");
    oldSize_ = static_cast<std::uint64_t>(size.QuadPart);
    OpenStaging();
  }

  ConversionError WriteFailure(const OsError& error) const override {
    return ConversionError({"Cannot write ", Named{name_}, ": the temporary folder ",
                            Named{stagingFolder_}, ": " + error.Text()});
  }

  ~FilledInPlace() override {
    if (grown_) CutTo(oldSize_);
  }

  void Finish() override {
    size_ = written_;
    if (size_ > oldSize_) {
      // Without room for the whole result a full disk would stop the copy part way.
      grown_ = true;
      if (!CutTo(size_)) ThrowLast("write");
    }
  }

  void Commit() override {
    std::string block(kCopyBlockSize, '\0');
    for (std::uint64_t at = 0; at < size_;) {
      OVERLAPPED where = At(at);
      DWORD got = 0;
      if (!::ReadFile(handle(), block.data(), ChunkOf(block.size()), &got, &where) || got == 0) {
        ThrowDamaged(got == 0 && ::GetLastError() == ERROR_SUCCESS ? OsError::Of(OsErrorKind::Other)
                                                                   : OsError::Last(),
                     at > 0);
      }
      if (const DWORD error = WriteAll(target_.get(), std::string_view(block.data(), got), &at)) {
        ThrowDamaged(OsError::FromCode(static_cast<int>(error)), true);
      }
      at += got;
    }
    grown_ = false;
    if (!CutTo(size_)) ThrowDamaged(OsError::Last(), size_ > 0);
    if (!::FlushFileBuffers(target_.get())) ThrowDamaged(OsError::Last(), true);
    if (const OsError error = target_.Close()) ThrowDamaged(error, true);
  }

 private:
  // Two runs filling one file take turns, so that it holds the results of one of them.
  void TakeTurn(const OutputWaits& waits) {
    bool told = false;
    for (;;) {
      OVERLAPPED whole = {};
      if (::LockFileEx(target_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                       MAXDWORD, MAXDWORD, &whole)) {
        return;
      }
      if (::GetLastError() != ERROR_LOCK_VIOLATION) return;  // filled unguarded
      if (!told && waits.waiting)
        waits.waiting("Waiting for another run to finish writing the output");
      told = true;
      if (waits.stop && waits.stop()) throw ConversionError(kCancelledMessage);
      ::Sleep(50);
    }
  }

  bool CutTo(std::uint64_t size) {
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFileInformationByHandle(target_.get(), FileEndOfFileInfo, &end, sizeof end);
  }

  [[noreturn]] void ThrowDamaged(const OsError& error, bool begun) const {
    if (!begun) Throw("write", error);
    throw ConversionError(
        {"Cannot write ", Named{name_},
         ": " + error.Text() + "; it was being overwritten and may now be part new, part old"});
  }

  void OpenStaging() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    std::wstring staging(folder, length);
    stagingFolder_ = Narrow(staging);
    while (stagingFolder_.size() > 3 && (stagingFolder_.back() == '\\')) stagingFolder_.pop_back();
    for (int attempt = 0; attempt < 100; ++attempt) {
      file_ = Descriptor(::CreateFileW(
          (staging + TemporaryName()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
      if (file_.valid() || ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file_.valid())
      ThrowMissingFolder(name_, "temporary folder", stagingFolder_, OsError::Last());
  }

  Descriptor target_;
  std::string stagingFolder_;
  std::uint64_t oldSize_ = 0;
  std::uint64_t size_ = 0;
  bool grown_ = false;  // the file was made longer to reserve room
};

// A device (NUL, CON) or pipe: written as the run goes.
class Direct : public Win32Way {
 public:
  Direct(const std::string& name, const std::wstring& path) : Win32Way(name, false) {
    // The console's own name for its screen: "\\.\CON" is the console for reading too.
    const std::wstring opened = _wcsicmp(path.c_str(), L"\\\\.\\CON") == 0 ? L"CONOUT$" : path;
    file_ =
        Descriptor(::CreateFileW(opened.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_.valid()) {
      if (::GetLastError() == ERROR_PIPE_BUSY || ::GetLastError() == ERROR_PIPE_NOT_CONNECTED) {
        throw ConversionError({"Cannot create ", Named{name_}, ": no process is reading it"});
      }
      ThrowLast("create");
    }
  }

  void Commit() override {
    if (const OsError error = file_.Close()) Throw("write", error);
  }
};

// The replaced file's attributes and access list, through a handle that shows whether
// another program holds it open without letting it be renamed over.
void LookAtReplaced(const std::string& name, const std::wstring& path, Replaced& replaced) {
  Descriptor old(::CreateFileW(path.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES,
                               kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                               nullptr));
  if (!old.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION) ThrowHeldOpen(name);
  if (!old.valid()) {
    old = Descriptor(::CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  }
  if (!old.valid()) ThrowIoError("replace", name, OsError::Last());
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(old.get(), &info)) replaced.attributes = info.dwFileAttributes;
  // Windows renames nothing over a read-only file: said before the run, not blamed on others.
  if ((replaced.attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw ConversionError({"Cannot replace ", Named{name}, ": it is read-only"});
  }
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR security = nullptr;
  if (::GetSecurityInfo(old.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        &access, nullptr, &security) == ERROR_SUCCESS) {
    replaced.security = security;
    replaced.access = access;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(security, &control, &revision)) {
      replaced.accessProtected = (control & SE_DACL_PROTECTED) != 0;
    }
  }
}

}  // namespace

std::unique_ptr<OutputWay> OpenOutputWay(const Folder& base, const std::string& path,
                                         const std::string& name, const OutputWaits& waits) {
  // Opened by path: a name in the folder held is joined to the folder's own.
  const std::wstring full =
      SystemPath(base.valid() && !IsAbsolutePath(path) ? base.path() + "\\" + path : path);
  if (IsDevicePath(full)) return std::make_unique<Direct>(name, full);
  const DWORD attributes = ::GetFileAttributesW(full.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const OsError error = OsError::Last();
    if (error.kind() != OsErrorKind::NotFound) ThrowIoError("create", name, error);
  }
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ThrowIoError("create", name, OsError::Of(OsErrorKind::IsADirectory));
  }

  const std::wstring folder = FolderOf(full);
  const DWORD folderAttributes = ::GetFileAttributesW(folder.c_str());
  if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
    ThrowMissingFolder(name, "folder", ShownPath(folder), OsError::Last());
  }
  if ((folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ThrowMissingFolder(name, "folder", ShownPath(folder), OsError::Of(OsErrorKind::NotADirectory));
  }

  Replaced replaced;
  if (exists) LookAtReplaced(name, full, replaced);

  Descriptor file;
  for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    // Share-delete, so that the mark for deletion and the rename by handle are allowed while
    // a reader of the results holds it too.
    file = Descriptor(::CreateFileW((folder + L"\\" + TemporaryName()).c_str(),
                                    GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file.valid()) {
    const OsError error = OsError::Last();
    if (exists && error.kind() == OsErrorKind::NoAccess) {
      return std::make_unique<FilledInPlace>(name, full, waits);
    }
    ThrowIoError("create", name, error);
  }
  if (!SetDeleteMark(file.get(), true)) ThrowIoError("create", name, OsError::Last());
  return std::make_unique<NewFile>(name, std::move(file), full, exists ? &replaced : nullptr);
}

}  // namespace brisolt
