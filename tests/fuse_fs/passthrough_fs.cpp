// A FUSE passthrough of a folder, for the tests: a file system without unnamed files
// (O_TMPFILE fails), and with --late-close-error one whose close fails as a network file
// system reports a late write error: every close (flush) of a descriptor that wrote through
// the mount gives ENOSPC, after the bytes reached the folder. With --sync-error-once the
// first sync of the mount fails with EIO and later ones pass, as a disk's write-back error is
// reported once. With --no-fallocate it reserves no room (fallocate gives EOPNOTSUPP, as a
// network file system does), so that room is had only by writing. With --count-syncs FILE (an
// absolute path: the mounted file system runs from the root folder), FILE holds the number of
// syncs answered so far, so that a test can tell which syncs a run asked for.
// The holds let a test act on a run at a moment it knows, however slow the machine: with
// --hold NAME GATE the first read of each opening of the file NAME in the mount's top folder
// waits at GATE; with --hold-sync GATE the first full sync (fsync, not the fdatasync of data
// alone) of each opening; with --hold-close GATE the first close (flush) of each opening that
// has written. GATE is a FIFO, by its absolute path: a held call waits until a writer has
// opened it and closed it again, and the writer's open returns once a call is held there. A
// gate that is not there holds nothing, so that a test makes it only for the run it holds.
// Run it on several threads (without -s) so that the rest of the mount answers meanwhile.
//   passthrough_fs [--late-close-error] [--sync-error-once] [--no-fallocate]
//                  [--count-syncs FILE] [--hold NAME GATE] [--hold-sync GATE]
//                  [--hold-close GATE] FOLDER MOUNTPOINT [FUSE OPTIONS]
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static char folder[PATH_MAX];
static bool lateCloseError = false;
static bool syncErrorOnce = false;
static bool noFallocate = false;
static char syncCountFile[PATH_MAX];
static unsigned long syncsAnswered = 0;
static char holdName[PATH_MAX];
static char holdGate[PATH_MAX];
static char syncGate[PATH_MAX];
static char closeGate[PATH_MAX];
// Whether the first read, full sync or close through that descriptor is still to be held.
static std::atomic<bool> toHold[65536];
static std::atomic<bool> syncToHold[65536];
static std::atomic<bool> closeToHold[65536];
// Whether the descriptor of that number has written; a descriptor is one open of the mount.
static unsigned char wrote[65536];

static const char* Real(const char* path, char* real) {
  snprintf(real, PATH_MAX, "%s%s", folder, path);
  return real;
}

#define REAL(path)      \
  char real_[PATH_MAX]; \
  const char* real = Real(path, real_)

static int Result(long value) { return value < 0 ? -errno : static_cast<int>(value); }

static void* Init(struct fuse_conn_info* connection, struct fuse_config* config) {
  (void)connection;
  config->use_ino = 1;
  // A file removed while open is gone at once, as on a local disk, not kept as a ".fuse_hidden"
  // entry: the window keeps reading a cancelled run's lines back from its removed output.
  config->hard_remove = 1;
  config->entry_timeout = config->attr_timeout = config->negative_timeout = 0;
  return nullptr;
}

static int GetAttr(const char* path, struct stat* info, struct fuse_file_info* file) {
  if (file != nullptr) return Result(fstat((int)file->fh, info));
  REAL(path);
  return Result(lstat(real, info));
}

static int ReadLink(const char* path, char* target, size_t size) {
  REAL(path);
  const ssize_t length = readlink(real, target, size - 1);
  if (length < 0) return -errno;
  target[length] = '\0';
  return 0;
}

static int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* file, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)file;
  (void)flags;
  REAL(path);
  DIR* directory = opendir(real);
  if (directory == nullptr) return -errno;
  for (struct dirent* entry; (entry = readdir(directory)) != nullptr;) {
    if (fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  closedir(directory);
  return 0;
}

// Made files belong to the caller, as on a file system of its own.
static int GiveToCaller(const char* real) {
  const struct fuse_context* caller = fuse_get_context();
  return Result(lchown(real, caller->uid, caller->gid));
}

static int MakeDir(const char* path, mode_t mode) {
  REAL(path);
  if (mkdir(real, mode) != 0) return -errno;
  return GiveToCaller(real);
}

static int Unlink(const char* path) {
  REAL(path);
  return Result(unlink(real));
}

static int RemoveDir(const char* path) {
  REAL(path);
  return Result(rmdir(real));
}

static int Symlink(const char* target, const char* path) {
  REAL(path);
  if (symlink(target, real) != 0) return -errno;
  return GiveToCaller(real);
}

static int Rename(const char* from, const char* to, unsigned int flags) {
  char realFrom[PATH_MAX], realTo[PATH_MAX];
  if (flags != 0) return -EINVAL;
  return Result(rename(Real(from, realFrom), Real(to, realTo)));
}

static int Link(const char* from, const char* to) {
  char realFrom[PATH_MAX], realTo[PATH_MAX];
  return Result(link(Real(from, realFrom), Real(to, realTo)));
}

static int ChangeMode(const char* path, mode_t mode, struct fuse_file_info* file) {
  if (file != nullptr) return Result(fchmod((int)file->fh, mode));
  REAL(path);
  return Result(chmod(real, mode));
}

static int ChangeOwner(const char* path, uid_t user, gid_t group, struct fuse_file_info* file) {
  if (file != nullptr) return Result(fchown((int)file->fh, user, group));
  REAL(path);
  return Result(lchown(real, user, group));
}

static int Truncate(const char* path, off_t size, struct fuse_file_info* file) {
  if (file != nullptr) return Result(ftruncate((int)file->fh, size));
  REAL(path);
  return Result(truncate(real, size));
}

static int SetTimes(const char* path, const struct timespec times[2], struct fuse_file_info* file) {
  if (file != nullptr) return Result(futimens((int)file->fh, times));
  REAL(path);
  return Result(utimensat(AT_FDCWD, real, times, AT_SYMLINK_NOFOLLOW));
}

static int Keep(int fd, struct fuse_file_info* file) {
  if (fd < 0) return -errno;
  if (fd >= (int)sizeof wrote) {
    close(fd);
    return -EMFILE;
  }
  wrote[fd] = 0;
  syncToHold[fd] = syncGate[0] != '\0';
  closeToHold[fd] = closeGate[0] != '\0';
  file->fh = (uint64_t)fd;
  return 0;
}

static int Open(const char* path, struct fuse_file_info* file) {
  REAL(path);
  const int result = Keep(open(real, file->flags & ~O_NOFOLLOW), file);
  if (result == 0) toHold[file->fh] = holdName[0] != '\0' && strcmp(path + 1, holdName) == 0;
  return result;
}

static int Create(const char* path, mode_t mode, struct fuse_file_info* file) {
  REAL(path);
  const int result = Keep(open(real, file->flags, mode), file);
  if (result != 0) return result;
  return GiveToCaller(real);
}

static void WaitAtGate(const char* gate) {
  const int reader = open(gate, O_RDONLY);  // until the test opens it for writing
  if (reader < 0) return;
  char byte;
  while (read(reader, &byte, 1) > 0) {
  }
  close(reader);
}

static int Read(const char* path, char* buffer, size_t size, off_t offset,
                struct fuse_file_info* file) {
  (void)path;
  if (toHold[file->fh].exchange(false)) WaitAtGate(holdGate);
  return Result(pread((int)file->fh, buffer, size, offset));
}

static int Write(const char* path, const char* buffer, size_t size, off_t offset,
                 struct fuse_file_info* file) {
  (void)path;
  const ssize_t written = pwrite((int)file->fh, buffer, size, offset);
  if (written < 0) return -errno;
  wrote[file->fh] = 1;
  return (int)written;
}

static int StatFs(const char* path, struct statvfs* info) {
  REAL(path);
  return Result(statvfs(real, info));
}

static int Flush(const char* path, struct fuse_file_info* file) {
  (void)path;
  if (wrote[file->fh] && closeToHold[file->fh].exchange(false)) WaitAtGate(closeGate);
  return lateCloseError && wrote[file->fh] ? -ENOSPC : 0;
}

static int Release(const char* path, struct fuse_file_info* file) {
  (void)path;
  wrote[file->fh] = 0;
  close((int)file->fh);
  return 0;
}

// Written anew after each sync, before its answer: the count is there when the caller goes on.
static void CountSync() {
  ++syncsAnswered;
  if (syncCountFile[0] == '\0') return;
  if (FILE* count = fopen(syncCountFile, "w")) {
    fprintf(count, "%lu\n", syncsAnswered);
    fclose(count);
  }
}

static int Sync(const char* path, int dataOnly, struct fuse_file_info* file) {
  (void)path;
  if (!dataOnly && syncToHold[file->fh].exchange(false)) WaitAtGate(syncGate);
  CountSync();
  if (syncErrorOnce) {
    syncErrorOnce = false;
    return -EIO;
  }
  return Result(dataOnly ? fdatasync((int)file->fh) : fsync((int)file->fh));
}

static int Allocate(const char* path, int mode, off_t offset, off_t length,
                    struct fuse_file_info* file) {
  (void)path;
  if (noFallocate) return -EOPNOTSUPP;
  return Result(fallocate((int)file->fh, mode, offset, length));
}

static fuse_operations Operations() {
  fuse_operations operations{};
  operations.init = Init;
  operations.getattr = GetAttr;
  operations.readlink = ReadLink;
  operations.readdir = ReadDir;
  operations.mkdir = MakeDir;
  operations.unlink = Unlink;
  operations.rmdir = RemoveDir;
  operations.symlink = Symlink;
  operations.rename = Rename;
  operations.link = Link;
  operations.chmod = ChangeMode;
  operations.chown = ChangeOwner;
  operations.truncate = Truncate;
  operations.utimens = SetTimes;
  operations.open = Open;
  operations.create = Create;
  operations.read = Read;
  operations.write = Write;
  operations.statfs = StatFs;
  operations.flush = Flush;
  operations.release = Release;
  operations.fsync = Sync;
  operations.fallocate = Allocate;
  return operations;
}

int main(int argc, char* argv[]) {
  for (;;) {
    if (argc > 1 && strcmp(argv[1], "--late-close-error") == 0) {
      lateCloseError = true;
    } else if (argc > 1 && strcmp(argv[1], "--sync-error-once") == 0) {
      syncErrorOnce = true;
    } else if (argc > 1 && strcmp(argv[1], "--no-fallocate") == 0) {
      noFallocate = true;
    } else if (argc > 2 && strcmp(argv[1], "--count-syncs") == 0) {
      snprintf(syncCountFile, sizeof syncCountFile, "%s", argv[2]);
      argv[2] = argv[0];
      argc -= 2;
      argv += 2;
      continue;
    } else if (argc > 3 && strcmp(argv[1], "--hold") == 0) {
      snprintf(holdName, sizeof holdName, "%s", argv[2]);
      snprintf(holdGate, sizeof holdGate, "%s", argv[3]);
      argv[3] = argv[0];
      argc -= 3;
      argv += 3;
      continue;
    } else if (argc > 2 && (strcmp(argv[1], "--hold-sync") == 0 ||
                            strcmp(argv[1], "--hold-close") == 0)) {
      char* gate = strcmp(argv[1], "--hold-sync") == 0 ? syncGate : closeGate;
      snprintf(gate, PATH_MAX, "%s", argv[2]);
      argv[2] = argv[0];
      argc -= 2;
      argv += 2;
      continue;
    } else {
      break;
    }
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  if (argc < 3 || realpath(argv[1], folder) == nullptr) {
    fprintf(stderr, "usage: passthrough_fs [--late-close-error] [--sync-error-once] "
                    "[--no-fallocate] [--count-syncs FILE] [--hold NAME GATE] "
                    "[--hold-sync GATE] [--hold-close GATE] FOLDER MOUNTPOINT "
                    "[FUSE OPTIONS]\n");
    return 2;
  }
  umask(0);  // the modes asked for are the caller's, already under its umask
  // fuse_main takes the program name, the mount point and the options.
  argv[1] = argv[0];
  const fuse_operations operations = Operations();
  return fuse_main(argc - 1, argv + 1, &operations, nullptr);
}
