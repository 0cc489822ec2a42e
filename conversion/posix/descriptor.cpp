/*
 * Owns a POSIX file descriptor and closes it on destruction or move assignment. Close and Release
 * take it out of the object first, so it is never closed twice.
 */
#include "conversion/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace brisolt {

Descriptor::~Descriptor() {
  if (handle_ >= 0) ::close(handle_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(handle_);
    handle_ = other.Release();
  }
  return *this;
}

OsError Descriptor::Close() {
  const int fd = Release();
  if (fd < 0) return {};
  // Linux frees the descriptor even when close is interrupted, so EINTR counts as closed.
  if (::close(fd) != 0 && errno != EINTR) return OsError::Last();
  return {};
}

NativeHandle Descriptor::Release() {
  const int fd = handle_;
  handle_ = NoHandle();
  return fd;
}

OsError CloseCopyOf(const Descriptor& file) {
  // Closing a duplicate reports close's error while file keeps its own descriptor open.
  Descriptor copy(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
  if (!copy.valid()) return OsError::Last();
  return copy.Close();
}

}  // namespace brisolt
