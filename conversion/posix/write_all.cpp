/*
 * Keeps writing until every byte is out; a full non-blocking descriptor is polled in 50 ms steps,
 * with stop checked before each wait.
 */
#include "conversion/posix/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace brisolt {

int WriteAll(int fd, std::string_view bytes, const std::function<bool()>& stop) {
  constexpr int kStepMs = 50;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      if (stop && stop()) return ECANCELED;
      pollfd ready = {fd, POLLOUT, 0};
      // A poll that times out or is interrupted just leads back to another write attempt.
      if (::poll(&ready, 1, kStepMs) < 0 && errno != EINTR) return errno;
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace brisolt
