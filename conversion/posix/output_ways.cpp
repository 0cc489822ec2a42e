#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "conversion/convert_observer.h"
#include "conversion/descriptor.h"
#include "conversion/io_error.h"
#include "conversion/output_way.h"
#include "conversion/posix/early_sync.h"
#include "conversion/posix/extended_attributes.h"
#include "conversion/posix/long_paths.h"
#include "conversion/posix/own_descriptors.h"
#include "conversion/posix/write_all.h"
#include "conversion/standard_streams.h"

namespace brisolt {
namespace {

// The block that the results are copied in where the kernel does not copy them itself.
constexpr std::size_t kCopyBlockSize = 1024 * 1024;

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name that links lead to, taken from folder, so that the file is made or replaced there
// and the links stay links.
std::string FollowLinks(int folder, std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (StatAtAnyLength(folder, path, info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) {
      return path;
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, path.c_str(), target, sizeof target);
    if (length < 0 || static_cast<std::size_t>(length) == sizeof target) return path;
    std::string next(target, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  return path;
}

// Short and of its own, so that an output name of any valid length still leaves room.
std::string TemporaryName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".brisolt-";
  for (int i = 0; i < 8; ++i) name += kDigits[generator() % (sizeof kDigits - 1)];
  return name + ".tmp";
}

bool IsNoWriteAccess(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// What open gives where the file system, or the kernel, has no unnamed files.
bool LacksUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An unnamed file can be given a name through AT_EMPTY_PATH (with the capability to search
// any directory) or through its /proc link; without either it would be lost.
bool CanLinkUnnamed(int fd) {
  return ::geteuid() == 0 || ::access(ProcPathOf(fd).c_str(), F_OK) == 0;
}

// In a folder with the sticky bit (/tmp, shared folders) a file may be replaced only by its
// owner, the folder's owner or root; another user who may write it has it filled in place.
bool OnlyItsOwnerMayReplace(int directory, const struct stat& file) {
  struct stat folder;
  if (::fstat(directory, &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
  const uid_t user = ::geteuid();
  return user != 0 && file.st_uid != user && folder.st_uid != user;
}

// folder is taken from from; shown is how the message names it.
[[noreturn]] void ThrowMissingFolder(const std::string& name, const char* what, int from,
                                     const std::string& folder, const std::string& shown,
                                     int error) {
  std::string cause = ": " + std::string(std::strerror(error));
  if (error == ENOENT || error == ENOTDIR) {
    struct stat info;
    const bool isAFile = StatAtAnyLength(from, folder, info) == 0 && !S_ISDIR(info.st_mode);
    cause = isAFile ? " is not a folder" : " does not exist";
  }
  throw ConversionError(
      {"Cannot create ", Named{name}, ": the " + std::string(what) + " ", Named{shown}, cause});
}

// What the ways here share: fd() is where the bytes are written.
class PosixWay : public OutputWay {
 public:
  int fd() const { return file_.get(); }

  OsError Write(std::string_view bytes, const std::function<bool()>& stop) override {
    if (const int error = WriteAll(fd(), bytes, stop)) return OsError::FromCode(error);
    const std::uint64_t start = written_;
    written_ += bytes.size();
    if (WritesBackEarly() && written_ > start) WriteBack(start, written_ - start);
    return {};
  }

  ConversionError WriteFailure(const OsError& error) const override {
    return IoError("write", name_, error);
  }

 protected:
  explicit PosixWay(const std::string& name) : name_(name) {}
  // Whether the blocks are sent on to the disk as they are written, for the final sync.
  virtual bool WritesBackEarly() const { return false; }
  virtual void WriteBack(std::uint64_t start, std::uint64_t size) {
#if defined(__linux__)
    ::sync_file_range(fd(), static_cast<off64_t>(start), static_cast<off64_t>(size),
                      SYNC_FILE_RANGE_WRITE);
#else
    (void)start;
    (void)size;
#endif
  }
  [[noreturn]] void Throw(std::string_view action, int error) const {
    ThrowIoError(action, name_, error);
  }
  void CloseChecked() {
    if (const OsError error = file_.Close()) ThrowIoError("write", name_, error);
  }

  const std::string& name_;
  Descriptor file_;

 private:
  std::uint64_t written_ = 0;
};

// A new file in the output's directory, unnamed until it is complete, so that a failure or
// a kill at any moment leaves nothing behind. Only where the file system has no unnamed
// files is it a named temporary file, renamed into place.
class NewFile : public PosixWay {
 public:
  // replaced: the file that the output replaces, or null; base: its name in directory;
  // target: a path to it that its attributes are read by.
  NewFile(const std::string& name, Descriptor directory, Descriptor file, std::string base,
          const std::string& target, std::string temporaryName, const struct stat* replaced)
      : PosixWay(name),
        directory_(std::move(directory)),
        base_(std::move(base)),
        temporaryName_(std::move(temporaryName)),
        replaces_(replaced != nullptr) {
    file_ = std::move(file);
    if (replaced == nullptr) return;
    try {
      KeepWhoMayUseIt(*replaced, target);
      earlySync_ = std::make_unique<EarlySync>(fd());
    } catch (...) {
      RemoveTemporary();  // no destructor runs for a constructor that throws
      throw;
    }
  }

  ~NewFile() override { RemoveTemporary(); }

  bool WritesBackEarly() const override { return replaces_; }
  void WriteBack(std::uint64_t start, std::uint64_t size) override {
    PosixWay::WriteBack(start, size);
    earlySync_->Written(size);
  }

  // Opened for reading and writing, so a copy of the descriptor reads with pread.
  Descriptor OpenForReadingBack() const override {
    return Descriptor(::fcntl(fd(), F_DUPFD_CLOEXEC, 0));
  }

  // A file being replaced needs its successor safely on disk before the switch; a new
  // output lost in a crash is made again from the untouched inputs.
  // What a close would still report (a network file system's late write error) is known too,
  // before the file takes the output's place. An early sync's error came first and is the
  // one told, though the sync before the switch still runs, as it does for every replacing
  // run.
  void Finish() override {
    if (replaces_) {
      const int early = earlySync_->Stop();
      const int last = ::fsync(fd()) != 0 ? errno : 0;
      if (early != 0) Throw("write", early);
      if (last != 0) Throw("write", last);
    }
    if (!temporaryName_.empty()) {
      CloseChecked();
    } else if (const OsError error = CloseCopyOf(file_)) {
      ThrowIoError("write", name_, error);
    }
  }

  void Commit() override {
    HoldReplaced();
    if (!temporaryName_.empty()) {
      if (::renameat(directory_.get(), temporaryName_.c_str(), directory_.get(), base_.c_str()) !=
          0) {
        Throw(replaces_ ? "replace" : "create", errno);
      }
      temporaryName_.clear();
      return;
    }
    if (replaces_ || !LinkAs(base_)) ReplaceThroughShortLivedName();
    const OsError late = file_.Close();
    (void)late;  // asked for before the link, with nothing written since
  }

  Descriptor TakeReplaced() override { return std::move(replaced_); }

 private:
  // Freeing a file's blocks can take long (a disk that discards them as they are freed takes
  // about half a millisecond a megabyte): held across the rename, the old file is freed when
  // the caller lets it go, not inside the rename. A handle of no access needs no right to read.
  void HoldReplaced() {
    if (replaces_) {
      replaced_ =
          Descriptor(::openat(directory_.get(), base_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
  }

  void RemoveTemporary() {
    if (!temporaryName_.empty()) ::unlinkat(directory_.get(), temporaryName_.c_str(), 0);
  }

  // The replaced file's owner, mode, access list and extended attributes, in that order: a
  // change of owner clears the set-user-ID bit, and the access list, set after the mode,
  // gives the mode its own bits, which are the old file's.
  void KeepWhoMayUseIt(const struct stat& replaced, const std::string& target) {
    // Where the process may (as root): the replaced file's owner and group stay.
    // Elsewhere at least the group, where the user belongs to it.
    if ((replaced.st_uid != ::geteuid() || replaced.st_gid != ::getegid()) &&
        ::fchown(fd(), replaced.st_uid, replaced.st_gid) != 0) {
      const int groupKept = ::fchown(fd(), static_cast<uid_t>(-1), replaced.st_gid);
      (void)groupKept;  // a group the user is not in stays the user's
    }
    if (::fchmod(fd(), replaced.st_mode & 07777) != 0) Throw("create", errno);
    if (const int error = CopyExtendedAttributes(target, fd())) {
      throw ConversionError({"Cannot replace ", Named{name_},
                             ": its access list and extended attributes cannot be kept: " +
                                 std::string(std::strerror(error))});
    }
  }

  // Whether the file now has that name; false only when the name is taken meanwhile.
  bool LinkAs(const std::string& name) {
    if (::linkat(fd(), "", directory_.get(), name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    if (::linkat(AT_FDCWD, ProcPathOf(fd()).c_str(), directory_.get(), name.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno == EEXIST) return false;
    Throw(replaces_ ? "replace" : "create", errno);
  }

  // A link cannot take a name that exists, so the complete file gets a name of its own and
  // is renamed over the output. Only a kill between the two calls leaves that name behind.
  void ReplaceThroughShortLivedName() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = TemporaryName();
      if (!LinkAs(name)) continue;
      if (::renameat(directory_.get(), name.c_str(), directory_.get(), base_.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(directory_.get(), name.c_str(), 0);
        Throw("replace", error);
      }
      return;
    }
    Throw("replace", EEXIST);
  }

  Descriptor directory_;
  std::string base_;
  std::string temporaryName_;  // empty for an unnamed file
  bool replaces_;
  std::unique_ptr<EarlySync> earlySync_;  // while a replacing output is written
  Descriptor replaced_;                   // the file replaced, from just before the rename
};

// An existing file in a directory that does not let us replace it: the results wait in an
// unnamed file under $TMPDIR, room for them is reserved in the file, and only then is it
// overwritten and cut to their size. A kill during that copy is the one moment that can
// leave it part old, part new.
class FilledInPlace : public PosixWay {
 public:
  // base: its name in directory.
  FilledInPlace(const std::string& name, int directory, const std::string& base,
                const OutputWaits& waits)
      : PosixWay(name) {
    target_ = Descriptor(OpenAtAnyLength(directory, base, O_WRONLY | O_CLOEXEC));
    if (!target_.valid()) Throw("create", errno);
    TakeTurn(waits);
    struct stat info;
    if (::fstat(target_.get(), &info) != 0) Throw("create", errno);
    oldSize_ = info.st_size;  // as the run before this one left it
    file_ = OpenStaging();
  }

  // The results wait in the temporary folder, so that is what a full disk is about.
  ConversionError WriteFailure(const OsError& error) const override {
    return ConversionError({"Cannot write ", Named{name_}, ": the temporary folder ",
                            Named{stagingFolder_}, ": " + error.Text()});
  }

  ~FilledInPlace() override {
    // Room reserved by growing the file goes again; the old bytes were never touched.
    if (!grown_) return;
    const int cut = ::ftruncate(target_.get(), oldSize_);
    (void)cut;  // a destructor has no one to tell
  }

  // Every error of the waiting results is known before the copy starts.
  void Finish() override {
    struct stat info;
    if (::fstat(fd(), &info) != 0) throw WriteFailure(OsError::Last());
    if (const OsError error = CloseCopyOf(file_)) throw WriteFailure(error);
    size_ = info.st_size;
    if (size_ > 0) Reserve();
  }

  void Commit() override {
    std::string block;
    for (off_t at = CopyInKernel(); at < size_;) {
      if (block.empty()) block.resize(kCopyBlockSize);
      const ssize_t got = ::pread(fd(), block.data(), block.size(), at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) ThrowDamaged(got < 0 ? errno : EIO, at > 0);
      const int error = WriteAll(target_.get(), std::string_view(block.data(), got));
      if (error != 0) ThrowDamaged(error, true);
      at += got;
    }
    grown_ = false;
    if (::ftruncate(target_.get(), size_) != 0) ThrowDamaged(errno, size_ > 0);
    if (::fsync(target_.get()) != 0) ThrowDamaged(errno, true);
    if (const OsError error = target_.Close()) ThrowDamaged(error.code(), true);
  }

 private:
  // Two runs filling one file take turns, so that it holds the results of one of them. A run
  // that waits says so, and a cancel still ends the wait.
  void TakeTurn(const OutputWaits& waits) {
    bool told = false;
    while (::flock(target_.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return;  // a file system without locks is filled unguarded
      if (!told && waits.waiting)
        waits.waiting("Waiting for another run to finish writing the output");
      told = true;
      if (waits.stop && waits.stop()) throw ConversionError(kCancelledMessage);
      ::poll(nullptr, 0, 50);
    }
  }

  // The kernel copies the results over where it can, without passing them through here. Where
  // it refuses (another file system, no support: EXDEV, ENOSYS, EOPNOTSUPP, EINVAL) or fails,
  // the read and write loop goes on from where it stopped and tells a failure of the waiting
  // results from one of the file. Returns how far it came; the file's position is there too.
  off_t CopyInKernel() {
    off_t at = 0;
    while (at < size_) {
      loff_t from = at;
      const ssize_t copied = ::copy_file_range(fd(), &from, target_.get(), nullptr,
                                               static_cast<std::size_t>(size_ - at), 0);
      if (copied < 0 && errno == EINTR) continue;
      if (copied <= 0) break;
      at += copied;
    }
    return at;
  }

  // Once the copy has begun the old bytes are partly overwritten, and the user is told so.
  [[noreturn]] void ThrowDamaged(int error, bool begun) const {
    if (!begun) Throw("write", error);
    throw ConversionError({"Cannot write ", Named{name_},
                           ": " + std::string(std::strerror(error)) +
                               "; it was being overwritten and may "
                               "now be part new, part old"});
  }

  Descriptor OpenStaging() {
    const char* tmpdir = std::getenv("TMPDIR");
    stagingFolder_ = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    const std::string& folder = stagingFolder_;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && LacksUnnamedFiles(errno)) {
      std::string pattern = folder + "/brisolt-XXXXXX";
      fd = ::mkostemp(pattern.data(), O_CLOEXEC);
      if (fd >= 0) ::unlink(pattern.c_str());
    }
    if (fd < 0) ThrowMissingFolder(name_, "temporary folder", AT_FDCWD, folder, folder, errno);
    return Descriptor(fd);
  }

  // Without room for the whole result a full disk would stop the copy part way.
  void Reserve() {
    if (::fallocate(target_.get(), FALLOC_FL_KEEP_SIZE, 0, size_) == 0) return;
    if (errno != EOPNOTSUPP) Throw("write", errno);
    if (size_ <= oldSize_) return;
    grown_ = true;
    if (const int error = ::posix_fallocate(target_.get(), oldSize_, size_ - oldSize_)) {
      Throw("write", error);
    }
  }

  Descriptor target_;
  std::string stagingFolder_;
  off_t oldSize_ = 0;
  off_t size_ = 0;
  bool grown_ = false;  // the file was made longer to reserve room
};

// A device or pipe: written as the run goes.
class Direct : public PosixWay {
 public:
  // info: what path, taken from folder, is.
  Direct(const std::string& name, int folder, const std::string& path, const struct stat& info)
      : PosixWay(name) {
    // Without waiting: a pipe that no one reads would stop the run for good.
    file_ = Descriptor(OpenAtAnyLength(folder, path, O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file_.valid()) {
      if (errno == ENXIO && S_ISFIFO(info.st_mode)) {
        throw ConversionError({"Cannot create ", Named{name_}, ": no process is reading it"});
      }
      // The terminal that /dev/tty stands for is the process's own, which it may not have.
      if (errno == ENXIO && S_ISCHR(info.st_mode) && info.st_rdev == makedev(5, 0)) {
        throw ConversionError(
            {"Cannot create ", Named{name_}, ": the program has no controlling terminal"});
      }
      Throw("create", errno);
    }
    // It stays so: a reader that stops reading must not keep a cancel from stopping the run.
  }

  // Through a descriptor of the process's own, where it stands: a file opened to append is
  // appended to.
  Direct(const std::string& name, Descriptor file) : PosixWay(name) { file_ = std::move(file); }

  void Commit() override { CloseChecked(); }
};

// A file for the output in the directory of target: unnamed where the file system allows.
// Returns an invalid descriptor with errno set on failure.
Descriptor OpenBeside(int directory, std::string& temporaryName) {
  const int fd = ::openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0 && CanLinkUnnamed(fd)) return Descriptor(fd);
  if (fd >= 0) {
    ::close(fd);
  } else if (!LacksUnnamedFiles(errno)) {
    return Descriptor();
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName();
    // A new file gets 0666 under the umask, like any file the user creates.
    const int named =
        ::openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (named >= 0) {
      temporaryName = std::move(name);
      return Descriptor(named);
    }
    if (errno != EEXIST && errno != EINTR) return Descriptor();
  }
  errno = EEXIST;
  return Descriptor();
}

// A name of the process's own descriptor (/dev/stdout, /dev/fd/3): a file there is written
// through that descriptor, as the shell opened it, and never replaced; a pipe or a device is
// opened anew, as any other. Null for the latter.
std::unique_ptr<OutputWay> ThroughOwnDescriptor(const std::string& name, int own) {
  if (own <= 2 && ClosedAtStart(static_cast<StandardStream>(own))) {
    ThrowIoError("write", name, EBADF);
  }
  struct stat info;
  if (::fstat(own, &info) != 0) ThrowIoError("write", name, errno);
  if (!S_ISREG(info.st_mode) && !S_ISSOCK(info.st_mode)) return nullptr;
  const int flags = ::fcntl(own, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) ThrowIoError("write", name, EBADF);
  Descriptor copy(::fcntl(own, F_DUPFD_CLOEXEC, 3));
  if (!copy.valid()) ThrowIoError("create", name, errno);
  return std::make_unique<Direct>(name, std::move(copy));
}

}  // namespace

std::unique_ptr<OutputWay> OpenOutputWay(const Folder& base, const std::string& path,
                                         const std::string& name, const OutputWaits& waits) {
  const int from = base.valid() ? base.handle().get() : AT_FDCWD;
  if (const int own = OwnDescriptorNamed(from, path); own >= 0) {
    if (auto way = ThroughOwnDescriptor(name, own)) return way;
  }
  struct stat info;
  const bool exists = StatAtAnyLength(from, path, info) == 0;
  if (!exists && errno != ENOENT) ThrowIoError("create", name, errno);
  if (exists && S_ISDIR(info.st_mode)) ThrowIoError("create", name, EISDIR);
  if (exists && !S_ISREG(info.st_mode)) return std::make_unique<Direct>(name, from, path, info);

  // Through links to the file itself, which is replaced while the links stay links.
  const std::string target = FollowLinks(from, path);
  const std::string folder = DirectoryOf(target);
  const std::string file = BaseNameOf(target);
  // Messages name the folder by its full path.
  const std::string shownFolder =
      base.valid() && !IsAbsolutePath(folder) ? base.path() + "/" + folder : folder;
  Descriptor directory(OpenAtAnyLength(from, folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      ThrowMissingFolder(name, "folder", from, folder, shownFolder, error);
    }
    ThrowIoError("create", name, error);
  }
  if (exists && OnlyItsOwnerMayReplace(directory.get(), info)) {
    return std::make_unique<FilledInPlace>(name, directory.get(), file, waits);
  }
  std::string temporaryName;
  Descriptor made = OpenBeside(directory.get(), temporaryName);
  if (!made.valid()) {
    const int error = errno;
    if (exists && IsNoWriteAccess(error)) {
      return std::make_unique<FilledInPlace>(name, directory.get(), file, waits);
    }
    // A folder held open that is still there: its file system makes no files (/proc).
    struct stat held;
    if (error == ENOENT && ::fstat(directory.get(), &held) == 0 && held.st_nlink > 0) {
      throw ConversionError({"Cannot create ", Named{name}, ": the folder ", Named{shownFolder},
                             " takes no new files"});
    }
    if (error == ENOENT) ThrowMissingFolder(name, "folder", from, folder, shownFolder, error);
    ThrowIoError("create", name, error);
  }
  // The replaced file's attributes are read by a path through the folder held, where /proc
  // shows it: the folder's own path may be longer than one call takes.
  const std::string proc = ProcPathOf(directory.get());
  const std::string attributesPath = ::access(proc.c_str(), F_OK) == 0 ? proc + "/" + file
                                     : base.valid() && !IsAbsolutePath(target)
                                         ? base.path() + "/" + target
                                         : target;
  return std::make_unique<NewFile>(name, std::move(directory), std::move(made), file,
                                   attributesPath, std::move(temporaryName),
                                   exists ? &info : nullptr);
}

}  // namespace brisolt
