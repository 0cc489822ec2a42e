// passthrough_fs BACKING MOUNTPOINT: shows the folder BACKING at MOUNTPOINT through FUSE,
// in the foreground until unmounted. It has no tmpfile operation, so that a program writing
// there meets a file system without unnamed files (O_TMPFILE fails with EOPNOTSUPP).
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// The folder named by the first argument; each path FUSE passes starts with '/' and is relative to
// the mount point, so appending it gives the real path, e.g. "/tmp/b" with "/x.txt" becomes
// "/tmp/b/x.txt".
std::string backing;

std::string Real(const char* path) { return backing + path; }
// The libc calls return -1 and set errno on failure, while FUSE wants the negated error number, so
// -1 becomes for example -ENOENT. Non-negative values, such as byte counts, pass unchanged.
int Result(int value) { return value < 0 ? -errno : value; }

// An open file is described through the descriptor kept in fh. Otherwise lstat describes a
// symbolic link as itself rather than what it points to.
int GetAttr(const char* path, struct stat* info, fuse_file_info* file) {
  return Result(file != nullptr ? ::fstat(static_cast<int>(file->fh), info)
                                : ::lstat(Real(path).c_str(), info));
}

// The offset is ignored and each entry is given offset 0, so the whole listing goes in one call. A
// nonzero return from fill means the buffer is full, and the loop stops.
int ReadDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                  fuse_readdir_flags) {
  DIR* directory = ::opendir(Real(path).c_str());
  if (directory == nullptr) return -errno;
  while (const dirent* entry = ::readdir(directory)) {
    if (fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  ::closedir(directory);
  return 0;
}

// The backing descriptor is stored in fh, where Read, Write, Sync, Release and the f-calls below
// find it. The caller's open flags are passed through as given.
int Open(const char* path, fuse_file_info* file) {
  const int fd = ::open(Real(path).c_str(), file->flags);
  if (fd < 0) return -errno;
  file->fh = static_cast<unsigned>(fd);
  return 0;
}

// O_CREAT is added so the backing file is made with the given mode when it does not exist.
int Create(const char* path, mode_t mode, fuse_file_info* file) {
  const int fd = ::open(Real(path).c_str(), file->flags | O_CREAT, mode);
  if (fd < 0) return -errno;
  file->fh = static_cast<unsigned>(fd);
  return 0;
}

// pread and pwrite work at the offset FUSE gives, so no shared file position is used between
// requests.
int Read(const char*, char* buffer, size_t size, off_t at, fuse_file_info* file) {
  return Result(static_cast<int>(::pread(static_cast<int>(file->fh), buffer, size, at)));
}

int Write(const char*, const char* buffer, size_t size, off_t at, fuse_file_info* file) {
  return Result(static_cast<int>(::pwrite(static_cast<int>(file->fh), buffer, size, at)));
}

// This closes the descriptor that Open or Create stored in fh.
int Release(const char*, fuse_file_info* file) {
  return Result(::close(static_cast<int>(file->fh)));
}
int Sync(const char*, int, fuse_file_info* file) {
  return Result(::fsync(static_cast<int>(file->fh)));
}

// Any rename flag, such as no-replace or exchange, is refused with EINVAL; only a plain rename
// reaches rename().
int Rename(const char* from, const char* to, unsigned flags) {
  if (flags != 0) return -EINVAL;
  return Result(::rename(Real(from).c_str(), Real(to).c_str()));
}

int Link(const char* from, const char* to) {
  return Result(::link(Real(from).c_str(), Real(to).c_str()));
}
int Unlink(const char* path) { return Result(::unlink(Real(path).c_str())); }
int MakeDirectory(const char* path, mode_t mode) {
  return Result(::mkdir(Real(path).c_str(), mode));
}
int RemoveDirectory(const char* path) { return Result(::rmdir(Real(path).c_str())); }

int ChangeMode(const char* path, mode_t mode, fuse_file_info* file) {
  return Result(file != nullptr ? ::fchmod(static_cast<int>(file->fh), mode)
                                : ::chmod(Real(path).c_str(), mode));
}

// Without an open file, lchown changes the owner of a link itself, not of its target.
int ChangeOwner(const char* path, uid_t user, gid_t group, fuse_file_info* file) {
  return Result(file != nullptr ? ::fchown(static_cast<int>(file->fh), user, group)
                                : ::lchown(Real(path).c_str(), user, group));
}

int Truncate(const char* path, off_t size, fuse_file_info* file) {
  return Result(file != nullptr ? ::ftruncate(static_cast<int>(file->fh), size)
                                : ::truncate(Real(path).c_str(), size));
}

// AT_SYMLINK_NOFOLLOW sets the times of a link itself, matching lchown and lstat above.
int SetTimes(const char* path, const timespec times[2], fuse_file_info* file) {
  return Result(file != nullptr
                    ? ::futimens(static_cast<int>(file->fh), times)
                    : ::utimensat(AT_FDCWD, Real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int StatFs(const char* path, struct statvfs* info) {
  return Result(::statvfs(Real(path).c_str(), info));
}

int Access(const char* path, int mode) { return Result(::access(Real(path).c_str(), mode)); }

}  // namespace

int main(int argc, char** argv) {
  // Exactly two arguments are required; anything else prints usage and exits with 2.
  if (argc != 3) {
    std::fprintf(stderr, "usage: passthrough_fs BACKING MOUNTPOINT\n");
    return 2;
  }
  backing = argv[1];
  // The table is zero-initialised, so every operation not assigned below stays absent.
  fuse_operations operations = {};
  operations.getattr = GetAttr;
  operations.readdir = ReadDirectory;
  operations.open = Open;
  operations.create = Create;
  operations.read = Read;
  operations.write = Write;
  operations.release = Release;
  operations.fsync = Sync;
  operations.rename = Rename;
  operations.link = Link;
  operations.unlink = Unlink;
  operations.mkdir = MakeDirectory;
  operations.rmdir = RemoveDirectory;
  operations.chmod = ChangeMode;
  operations.chown = ChangeOwner;
  operations.truncate = Truncate;
  operations.utimens = SetTimes;
  operations.statfs = StatFs;
  operations.access = Access;
  // In the foreground, on one thread.
  char* arguments[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"), argv[2]};
  // Only the mount point is passed on, after "-f" and "-s", and the count 4 matches the array. The
  // backing folder is held in backing instead.
  return fuse_main(4, arguments, &operations, nullptr);
}
