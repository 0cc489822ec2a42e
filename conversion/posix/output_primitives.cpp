// The output's steps on a POSIX system (Linux first): each one job, of a call or a few.
#include "conversion/output_primitives.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "conversion/posix/early_sync.h"
#include "conversion/posix/extended_attributes.h"
#include "conversion/posix/long_paths.h"
#include "conversion/posix/own_descriptors.h"
#include "conversion/posix/write_all.h"
#include "conversion/temporary_name.h"

namespace brisolt {
namespace {

int DescriptorOf(const Folder& folder) { return folder.valid() ? folder.handle().get() : AT_FDCWD; }

OsError ErrorOf(int code) { return code == 0 ? OsError() : OsError::FromCode(code); }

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

// Gives the file open as fd the name in folder: 0, EEXIST where the name is taken, or the
// error that stopped it.
int LinkAs(int fd, int folder, const std::string& name) {
  if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  if (::linkat(AT_FDCWD, ProcPathOf(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  return errno;
}

}  // namespace

struct PassedOnState {
  struct stat info;
};

void PassedOnDeleter::operator()(PassedOnState* state) const { delete state; }

const char kAccessListName[] = "access list and extended attributes";

OsError WriteAll(const Descriptor& file, std::string_view bytes, const std::uint64_t* at,
                 const std::function<bool()>& stop) {
  if (at == nullptr) return ErrorOf(WriteAll(file.get(), bytes, stop));
  for (std::uint64_t offset = *at; !bytes.empty();) {
    const ssize_t written =
        ::pwrite(file.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return OsError::Last();
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  return {};
}

OsError Sync(const Descriptor& file) { return ::fsync(file.get()) != 0 ? OsError::Last() : OsError(); }

int OwnDescriptorNamed(const Folder& base, const std::string& path) {
  return OwnDescriptorNamed(DescriptorOf(base), path);
}

OsError OpensAnewByName(int own, bool& anew) {
  struct stat info;
  if (::fstat(own, &info) != 0) return OsError::Last();
  anew = !S_ISREG(info.st_mode) && !S_ISSOCK(info.st_mode);
  return {};
}

OsError CopyToWriteThrough(int own, Descriptor& copy) {
  const int flags = ::fcntl(own, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return OsError::FromCode(EBADF);
  copy = Descriptor(::fcntl(own, F_DUPFD_CLOEXEC, 3));
  return copy.valid() ? OsError() : OsError::Last();
}

// As many links as the system follows for one name.
std::string WhereLinksLead(const Folder& base, const std::string& path) {
  const int from = DescriptorOf(base);
  std::string at = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (StatAtAnyLength(from, at, info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) {
      return at;
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(from, at.c_str(), target, sizeof target);
    if (length < 0 || static_cast<std::size_t>(length) == sizeof target) return at;
    at = JoinPath(FolderOfPath(at), std::string(target, static_cast<std::size_t>(length)));
  }
  return at;
}

// Messages name the folder by its full path. The file is reached by a path through the
// folder held where /proc shows it: the folder's own path may be longer than one call takes.
OsError OpenOutputFolder(const Folder& base, OutputPlace& place) {
  place.shownFolder = base.valid() ? JoinPath(base.path(), place.folder) : place.folder;
  place.handle = Descriptor(
      OpenAtAnyLength(DescriptorOf(base), place.folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!place.handle.valid()) return OsError::Last();
  const std::string proc = ProcPathOf(place.handle.get());
  place.fullPath = ::access(proc.c_str(), F_OK) == 0 ? JoinPath(proc, place.name)
                                                     : JoinPath(place.shownFolder, place.name);
  return {};
}

bool FolderStillStands(const OutputPlace& place) {
  struct stat held;
  return ::fstat(place.handle.get(), &held) == 0 && held.st_nlink > 0;
}

// In a folder with the sticky bit a file may be replaced only by its owner, the folder's
// owner or root.
bool OnlyItsOwnerMayReplace(const OutputPlace& place) {
  struct stat folder;
  struct stat file;
  if (::fstat(place.handle.get(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
  if (::fstatat(place.handle.get(), place.name.c_str(), &file, 0) != 0) return false;
  const uid_t user = ::geteuid();
  return user != 0 && file.st_uid != user && folder.st_uid != user;
}

// It stays without waiting: a reader that stops reading must not keep a cancel from stopping
// the run.
StepFailure OpenDevice(const Folder& base, const std::string& path, Descriptor& device) {
  device = Descriptor(OpenAtAnyLength(DescriptorOf(base), path, O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (device.valid()) return {};
  const int error = errno;
  struct stat info;
  if (error == ENXIO && StatAtAnyLength(DescriptorOf(base), path, info) == 0) {
    if (S_ISFIFO(info.st_mode)) return Refusal::NoReader;
    // The terminal that /dev/tty stands for is the process's own, which it may not have.
    if (S_ISCHR(info.st_mode) && info.st_rdev == makedev(5, 0)) return Refusal::NoTerminal;
  }
  return OsError::FromCode(error);
}

// Unnamed (O_TMPFILE) where the file system has such files and the process can name one;
// else under a name of its own, with 0666 under the umask like any file the user makes.
StepFailure MakeFileBeside(const OutputPlace& place, FileBeside& made) {
  const int folder = place.handle.get();
  const int unnamed = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (unnamed >= 0 && CanLinkUnnamed(unnamed)) {
    made.file = Descriptor(unnamed);
    return {};
  }
  if (unnamed >= 0) {
    ::close(unnamed);
  } else if (!LacksUnnamedFiles(errno)) {
    return OsError::Last();
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName();
    const int named = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (named >= 0) {
      made.file = Descriptor(named);
      made.temporaryName = std::move(name);
      return {};
    }
    if (errno != EEXIST && errno != EINTR) return OsError::Last();
  }
  return OsError::FromCode(EEXIST);
}

void RemoveFileBeside(const OutputPlace& place, FileBeside& made) {
  if (made.temporaryName.empty()) return;
  ::unlinkat(place.handle.get(), made.temporaryName.c_str(), 0);
  made.temporaryName.clear();
}

// Opened for reading and writing, so a copy of the descriptor reads with pread.
Descriptor HandleForReadingBack(const FileBeside& made) {
  return Descriptor(::fcntl(made.file.get(), F_DUPFD_CLOEXEC, 0));
}

StepFailure LookAtReplaced(const OutputPlace& place, PassedOn& passedOn) {
  passedOn.reset(new PassedOnState);
  if (::fstatat(place.handle.get(), place.name.c_str(), &passedOn->info, 0) != 0) {
    return OsError::Last();
  }
  return {};
}

// Where the process may (as root) the replaced file's owner and group stay; elsewhere at
// least the group, where the user belongs to it. The owner comes first: a change of owner
// clears the set-user-ID bit, which the mode then gives back. A set-ID bit goes where its
// owner or group does not stay: it would lend the rights of the user's own.
OsError KeepModeAndAttributes(const Descriptor& file, const PassedOnState& passedOn) {
  const struct stat& replaced = passedOn.info;
  mode_t mode = replaced.st_mode & 07777;
  if ((replaced.st_uid != ::geteuid() || replaced.st_gid != ::getegid()) &&
      ::fchown(file.get(), replaced.st_uid, replaced.st_gid) != 0) {
    mode &= ~S_ISUID;
    if (::fchown(file.get(), static_cast<uid_t>(-1), replaced.st_gid) != 0) mode &= ~S_ISGID;
  }
  if (::fchmod(file.get(), mode) != 0) return OsError::Last();
  return {};
}

OsError KeepAccessList(const Descriptor& file, const OutputPlace& place, const PassedOnState&) {
  return ErrorOf(CopyExtendedAttributes(place.fullPath, file.get()));
}

struct EarlyWriteBack::State {
  explicit State(int file) : fd(file), sync(file) {}
  const int fd;
  EarlySync sync;
};

EarlyWriteBack::EarlyWriteBack(const Descriptor& file)
    : state_(std::make_unique<State>(file.get())) {}

EarlyWriteBack::~EarlyWriteBack() = default;

void EarlyWriteBack::Written(std::uint64_t at, std::uint64_t size) {
#if defined(__linux__)
  ::sync_file_range(state_->fd, static_cast<off64_t>(at), static_cast<off64_t>(size),
                    SYNC_FILE_RANGE_WRITE);
#else
  (void)at;
#endif
  state_->sync.Written(size);
}

OsError EarlyWriteBack::Stop() { return ErrorOf(state_->sync.Stop()); }

// A named file is renamed over the output. An unnamed one is linked under the output's name
// where it is free; a link cannot take a name that exists, so over a file it is linked under
// a short name of its own and renamed over it. Only a kill between those two calls leaves
// that name behind.
StepFailure PutInPlace(const OutputPlace& place, FileBeside& made, bool replaces) {
  const int folder = place.handle.get();
  if (!made.temporaryName.empty()) {
    if (::renameat(folder, made.temporaryName.c_str(), folder, place.name.c_str()) != 0) {
      return OsError::Last();
    }
    made.temporaryName.clear();
    return {};
  }
  if (!replaces) {
    const int linked = LinkAs(made.file.get(), folder, place.name);
    if (linked != EEXIST) return ErrorOf(linked);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName();
    const int linked = LinkAs(made.file.get(), folder, name);
    if (linked == EEXIST) continue;
    if (linked != 0) return OsError::FromCode(linked);
    if (::renameat(folder, name.c_str(), folder, place.name.c_str()) != 0) {
      const OsError error = OsError::Last();
      ::unlinkat(folder, name.c_str(), 0);
      return error;
    }
    return {};
  }
  return OsError::FromCode(EEXIST);
}

StepFailure OpenToFill(const OutputPlace& place, Descriptor& file) {
  file = Descriptor(OpenAtAnyLength(place.handle.get(), place.name, O_WRONLY | O_CLOEXEC));
  if (!file.valid()) return OsError::Last();
  return {};
}

Turn TryToTakeTurn(const Descriptor& file) {
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? Turn::Busy : Turn::Unguarded;
  }
  return Turn::Taken;
}

// $TMPDIR, /tmp where it is unset; unnamed where the file system allows, else removed at once.
OsError MakeWaitingFile(Descriptor& file, std::string& folder) {
  const char* tmpdir = std::getenv("TMPDIR");
  folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && LacksUnnamedFiles(errno)) {
    std::string pattern = JoinPath(folder, "brisolt-XXXXXX");
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.c_str());
  }
  if (fd < 0) return OsError::Last();
  file = Descriptor(fd);
  return {};
}

StepFailure ReserveRoom(const Descriptor& file, std::uint64_t size) {
  if (::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return {};
  if (errno == EOPNOTSUPP) return Refusal::Unsupported;
  return OsError::Last();
}

OsError GrowTo(const Descriptor& file, std::uint64_t from, std::uint64_t size) {
  return ErrorOf(
      ::posix_fallocate(file.get(), static_cast<off_t>(from), static_cast<off_t>(size - from)));
}

OsError CutTo(const Descriptor& file, std::uint64_t size) {
  return ::ftruncate(file.get(), static_cast<off_t>(size)) != 0 ? OsError::Last() : OsError();
}

// Where the kernel refuses (another file system, no support: EXDEV, ENOSYS, EOPNOTSUPP,
// EINVAL) or fails, the caller goes on from where it stopped.
std::uint64_t CopyInKernel(const Descriptor& from, const Descriptor& to, std::uint64_t size) {
  std::uint64_t at = 0;
  while (at < size) {
    loff_t fromAt = static_cast<loff_t>(at);
    loff_t toAt = static_cast<loff_t>(at);
    const ssize_t copied = ::copy_file_range(from.get(), &fromAt, to.get(), &toAt,
                                             static_cast<std::size_t>(size - at), 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied <= 0) break;
    at += static_cast<std::uint64_t>(copied);
  }
  return at;
}

}  // namespace brisolt
