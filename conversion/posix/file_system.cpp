/*
 * Implements the file system calls on POSIX through openat and fstatat, relative to a folder's
 * descriptor or to the working directory, with long paths walked by the long_paths helpers. A
 * FileInfo's identity is the device and inode, so two paths to one file compare equal.
 */
#include "conversion/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "conversion/posix/long_paths.h"

namespace brisolt {
namespace {

std::int64_t Nanoseconds(const struct timespec& time) {
  // Whole seconds are scaled to nanoseconds and the remainder added: 2 s and 500 ns give
  // 2000000500.
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void Fill(const struct stat& from, FileInfo& info) {
  info.identity.volume = static_cast<std::uint64_t>(from.st_dev);
  info.identity.file = static_cast<std::uint64_t>(from.st_ino);
  info.type = S_ISREG(from.st_mode)   ? FileType::Regular
              : S_ISDIR(from.st_mode) ? FileType::Directory
                                      : FileType::Other;
  info.size = static_cast<std::uint64_t>(from.st_size);
  info.modified = Nanoseconds(from.st_mtim);
  info.changed = Nanoseconds(from.st_ctim);
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

// For a folder that is not valid, relative names are taken from the working directory.
int DescriptorOf(const Folder& folder) { return folder.valid() ? folder.handle().get() : AT_FDCWD; }

const Folder& WorkingDirectory() {
  static const Folder working;
  return working;
}

}  // namespace

// Opened to be read, for its listing; a folder that may be entered but not read still has its
// files reached through it.
OsError OpenFolder(const std::string& path, Folder& folder) {
  int fd = OpenAtAnyLength(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // An O_PATH descriptor cannot be read, but it can still serve as the base of openat for the
  // files inside.
  if (fd < 0 && errno == EACCES)
    fd = OpenAtAnyLength(AT_FDCWD, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return OsError::Last();
  folder.handle_ = Descriptor(fd);
  folder.path_ = path;
  return {};
}

bool ReachesItsFiles(const Folder&) { return true; }

OsError OpenForReading(const Folder& folder, const std::string& name, Descriptor& file) {
  // With O_NONBLOCK, opening a pipe that has no writer returns at once instead of waiting.
  const int fd = OpenAtAnyLength(DescriptorOf(folder), name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return OsError::Last();
  file = Descriptor(fd);
  return {};
}

OsError OpenForReading(const std::string& path, Descriptor& file) {
  return OpenForReading(WorkingDirectory(), path, file);
}

OsError LookAt(const Descriptor& file, FileInfo& info) {
  struct stat found;
  if (::fstat(file.get(), &found) != 0) return OsError::Last();
  Fill(found, info);
  return {};
}

OsError LookAt(const Folder& folder, const std::string& name, FileInfo& info) {
  struct stat found;
  if (StatAtAnyLength(DescriptorOf(folder), name, found) != 0) return OsError::Last();
  Fill(found, info);
  return {};
}

OsError LookAt(const std::string& path, FileInfo& info) {
  return LookAt(WorkingDirectory(), path, info);
}

OsError Read(const Descriptor& file, char* into, std::size_t size, std::size_t& got) {
  ssize_t n;
  do {
    n = ::read(file.get(), into, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return OsError::Last();
  got = static_cast<std::size_t>(n);
  return {};
}

OsError ReadAt(const Descriptor& file, char* into, std::size_t size, std::uint64_t at,
               std::size_t& got) {
  ssize_t n;
  do {
    n = ::pread(file.get(), into, size, static_cast<off_t>(at));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return OsError::Last();
  got = static_cast<std::size_t>(n);
  return {};
}

// A listing of its own each time, from the start: the folder's own descriptor keeps no place.
OsError ListDirectory(const Folder& directory,
                      const std::function<void(std::string_view name)>& each) {
  // A fresh descriptor for the folder is opened, because fdopendir takes over the descriptor it is
  // given, along with its position.
  const int fd = OpenAtAnyLength(DescriptorOf(directory), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return OsError::Last();
  std::unique_ptr<DIR, DirectoryCloser> search(::fdopendir(fd));
  if (!search) {
    const OsError error = OsError::Last();
    ::close(fd);
    return error;
  }
  for (;;) {
    // Cleared because a null from readdir means either the end or an error; the OsError::Last()
    // after the loop reads what readdir left.
    errno = 0;
    const dirent* entry = ::readdir(search.get());
    if (entry == nullptr) break;
    each(entry->d_name);
  }
  return OsError::Last();
}

OsError EnterFolder(const std::string& path) {
  // Opened first, so a path longer than one call takes can still be entered.
  const Descriptor folder(OpenAtAnyLength(AT_FDCWD, path, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid() || ::fchdir(folder.get()) != 0) return OsError::Last();
  return {};
}

// On POSIX a name can be removed or replaced while the file is open.
bool OpenFilesHoldTheirNames() { return false; }

bool HasNoName(const Descriptor& file) {
  struct stat info;
  // A link count of zero means every name of the open file has been removed.
  return ::fstat(file.get(), &info) == 0 && info.st_nlink == 0;
}

}  // namespace brisolt
