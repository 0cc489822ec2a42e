#include "conversion/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace brisolt {
namespace {

void Fill(const struct stat& from, FileInfo& info) {
  info.identity.volume = static_cast<std::uint64_t>(from.st_dev);
  info.identity.file = static_cast<std::uint64_t>(from.st_ino);
  info.type = S_ISREG(from.st_mode)   ? FileType::Regular
              : S_ISDIR(from.st_mode) ? FileType::Directory
                                      : FileType::Other;
  info.size = static_cast<std::uint64_t>(from.st_size);
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

OsError OpenForReading(const std::string& path, Descriptor& file) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OsError::Last();
  file = Descriptor(fd);
  return {};
}

OsError LookAt(const Descriptor& file, FileInfo& info) {
  struct stat found;
  if (::fstat(file.get(), &found) != 0) return OsError::Last();
  Fill(found, info);
  return {};
}

OsError LookAt(const std::string& path, FileInfo& info) {
  struct stat found;
  if (::stat(path.c_str(), &found) != 0) return OsError::Last();
  Fill(found, info);
  return {};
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

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

OsError ListDirectory(const std::string& directory,
                      const std::function<void(std::string_view name)>& each) {
  std::unique_ptr<DIR, DirectoryCloser> search(::opendir(directory.c_str()));
  if (!search) return OsError::Last();
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(search.get());
    if (entry == nullptr) break;
    each(entry->d_name);
  }
  return OsError::Last();
}

}  // namespace brisolt
