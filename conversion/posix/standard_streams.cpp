#include "conversion/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "conversion/posix/own_descriptors.h"

namespace brisolt {
namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    closedAtStart[fd] = true;
    // Open takes the lowest free descriptor: this one, as those below it are open by now.
    int null;
    do {
      null = ::open("/dev/null", O_RDWR);
    } while (null < 0 && errno == EINTR);
  }
}

bool ClosedAtStart(StandardStream stream) { return closedAtStart[static_cast<int>(stream)]; }

OsError ClosedStreamError() { return OsError::FromCode(EBADF); }

bool NamesStandardOutput(const std::string& path) {
  return OwnDescriptorNamed(AT_FDCWD, path) == STDOUT_FILENO;
}

// Through /proc a file opened for writing only opens again for reading.
Descriptor StandardStreamFile(StandardStream stream) {
  const int fd = static_cast<int>(stream);
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    Descriptor reading(
        ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
    if (reading.valid()) return reading;
  }
  return Descriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

}  // namespace brisolt
