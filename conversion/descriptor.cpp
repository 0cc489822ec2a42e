#include "conversion/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace brisolt {

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

int Descriptor::Close() {
  const int fd = Release();
  if (fd < 0) return 0;
  // Linux frees the descriptor even when close is interrupted, so EINTR counts as closed.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

int Descriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int CloseCopyOf(int fd) {
  Descriptor copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!copy.valid()) return errno;
  return copy.Close();
}

}  // namespace brisolt
