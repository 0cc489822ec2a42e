#include "conversion/posix/long_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "conversion/descriptor.h"

namespace brisolt {
namespace {

// The folders of path up to a slash that leaves the rest no longer than one call takes
// (or as close as the names allow), opened; the rest of the path is left in rest.
Descriptor OpenNearEnd(int folder, const std::string& path, std::string& rest) {
  const std::size_t cut = path.rfind('/', PATH_MAX - 2);
  if (cut == std::string::npos) {
    errno = ENAMETOOLONG;
    return {};
  }
  const std::string head = cut == 0 ? std::string("/") : path.substr(0, cut);
  int near;
  do {
    near = ::openat(folder, head.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (near < 0 && errno == EINTR);
  rest = path.substr(cut + 1);
  if (rest.empty()) rest = ".";
  return Descriptor(near);
}

bool TooLongForOneCall(const std::string& path) { return path.size() >= PATH_MAX; }

}  // namespace

int OpenAtAnyLength(int folder, const std::string& path, int flags, mode_t mode) {
  if (TooLongForOneCall(path)) {
    std::string rest;
    const Descriptor near = OpenNearEnd(folder, path, rest);
    if (!near.valid()) return -1;
    return OpenAtAnyLength(near.get(), rest, flags, mode);
  }
  int fd;
  do {
    fd = ::openat(folder, path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int StatAtAnyLength(int folder, const std::string& path, struct stat& info, int flags) {
  if (TooLongForOneCall(path)) {
    std::string rest;
    const Descriptor near = OpenNearEnd(folder, path, rest);
    if (!near.valid()) return -1;
    return StatAtAnyLength(near.get(), rest, info, flags);
  }
  return ::fstatat(folder, path.c_str(), &info, flags);
}

}  // namespace brisolt
