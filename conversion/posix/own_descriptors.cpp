#include "conversion/posix/own_descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "conversion/descriptor.h"
#include "conversion/file_system.h"

namespace brisolt {
namespace {

bool AllDigits(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether the folder at path is this process's list of descriptors (/proc/PID/fd, or a
// thread's /proc/PID/task/TID/fd), however it is reached: /dev/fd, /proc/self/fd.
bool IsOwnDescriptorFolder(int folder, const std::string& path) {
  const Descriptor opened(::openat(folder, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!opened.valid()) return false;
  char real[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(opened.get());
  const ssize_t length = ::readlink(link.c_str(), real, sizeof real - 1);
  if (length <= 0) return false;
  const std::string where(real, static_cast<std::size_t>(length));
  const std::string process = "/proc/" + std::to_string(::getpid()) + "/";
  if (where.compare(0, process.size(), process) != 0) return false;
  const std::string rest = where.substr(process.size());
  if (rest == "fd") return true;
  const std::size_t task = rest.find('/', 5);
  return rest.compare(0, 5, "task/") == 0 && task != std::string::npos &&
         AllDigits(rest.substr(5, task - 5)) && rest.substr(task) == "/fd";
}

}  // namespace

int OwnDescriptorNamed(int folder, const std::string& path) {
  std::string at = path;
  // As many links as the system follows for one name.
  for (int depth = 0; depth < 40; ++depth) {
    const std::string parent = FolderOfPath(at);
    const std::string name = NameOfPath(at);
    // Only a folder called fd can be the list; the look costs nothing elsewhere.
    const bool inFd =
        parent == "fd" || (parent.size() >= 3 && parent.compare(parent.size() - 3, 3, "/fd") == 0);
    if (inFd && AllDigits(name) && IsOwnDescriptorFolder(folder, parent)) return std::stoi(name);
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, at.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return -1;
    const std::string next(target, static_cast<std::size_t>(length));
    at = JoinPath(parent, next);
  }
  return -1;
}

}  // namespace brisolt
