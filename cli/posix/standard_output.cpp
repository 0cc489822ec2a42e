#include "cli/standard_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/posix/end_by_signal.h"
#include "conversion/io_error.h"
#include "conversion/standard_streams.h"

namespace brisolt {

struct StandardOutputRelay::Shared {
  int readEnd = -1;
  int writeEnd = -1;
  std::atomic<bool> failed{false};
  int error = 0;            // set before failed
  bool readerLeft = false;  // likewise
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool done = false;
  std::thread thread;
};

namespace {

// Whether a failed write to standard output is to be tried again: interrupted, or a standard
// output that another process made non-blocking, waited on.
bool TryAgain(int error) {
  if (error == EINTR) return true;
  if (error != EAGAIN && error != EWOULDBLOCK) return false;
  pollfd ready = {STDOUT_FILENO, POLLOUT, 0};
  ::poll(&ready, 1, -1);
  return true;
}

// Returns 0, or the errno of the write that failed.
int WriteAllOut(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
    if (written < 0 && TryAgain(errno)) continue;
    if (written < 0) return errno;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Moves what the pipe holds to standard output in the kernel, as a pipe or plain file takes it;
// returns the bytes moved (0 at the end), -1 with errno set, or -2 where it cannot be spliced.
ssize_t Splice(int from) {
  for (;;) {
    const ssize_t moved = ::splice(from, nullptr, STDOUT_FILENO, nullptr, 1 << 20, SPLICE_F_MOVE);
    if (moved >= 0) return moved;
    if (TryAgain(errno)) continue;
    // A terminal, a file opened for appending: copied through here instead.
    if (errno == EINVAL || errno == ENOSYS) return -2;
    return -1;
  }
}

}  // namespace

void StandardOutputRelay::Relay(const std::shared_ptr<Shared>& shared) {
  int error = 0;
  ssize_t moved;
  while ((moved = Splice(shared->readEnd)) > 0) {
  }
  if (moved == -1) error = errno;
  if (error == EPIPE) {
    // splice looks at the reader before the data: a reader gone after taking every byte is
    // no failure, as it would not be for write.
    char byte;
    ssize_t more;
    do {
      more = ::read(shared->readEnd, &byte, 1);
    } while (more < 0 && errno == EINTR);
    if (more == 0) error = 0;
  }
  if (moved == -2) {
    std::vector<char> block(256 * 1024);
    for (;;) {
      const ssize_t got = ::read(shared->readEnd, block.data(), block.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error = errno;
      if (got <= 0) break;
      error = WriteAllOut(block.data(), static_cast<std::size_t>(got));
      if (error != 0) break;
    }
  }
  if (error != 0) {
    shared->error = error;
    shared->readerLeft = error == EPIPE;  // SIGPIPE is ignored, so the write says so
    shared->failed = true;
  }
  // With no reader left on our pipe the run's own writes fail at once instead of waiting.
  ::close(shared->readEnd);
  std::lock_guard<std::mutex> lock(shared->mutex);
  shared->done = true;
  shared->doneChanged.notify_all();
}

StandardOutputRelay::StandardOutputRelay() : shared_(std::make_shared<Shared>()) {
  // Results that would go to the null device in its place would be lost.
  if (ClosedAtStart(StandardStream::Output)) {
    ThrowIoError("write", "standard output", ClosedStreamError());
  }
  if (::fcntl(STDOUT_FILENO, F_GETFL) < 0) ThrowIoError("write", "standard output", errno);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) ThrowIoError("write", "standard output", errno);
  shared_->readEnd = ends[0];
  shared_->writeEnd = ends[1];
  path_ = "/dev/fd/" + std::to_string(ends[1]);
  try {
    shared_->thread = std::thread(Relay, shared_);
  } catch (const std::system_error&) {
    // No thread to be had: the run writes standard output itself, through its own name. A
    // reader that leaves is then a failure to write like any other.
    ::close(ends[0]);
    ::close(ends[1]);
    shared_->writeEnd = -1;
    path_ = "/dev/fd/" + std::to_string(STDOUT_FILENO);
    shared_->done = true;
  }
}

StandardOutputRelay::~StandardOutputRelay() {
  CloseWriteEnd();
  // A reader that has stopped reading must not hold up the end of a failed run: the thread
  // keeps what it uses and ends with the process.
  if (!shared_->thread.joinable()) return;
  if (WaitDone()) {
    shared_->thread.join();
  } else {
    shared_->thread.detach();
  }
}

bool StandardOutputRelay::Failed() const { return shared_->failed; }

void StandardOutputRelay::EndIfFailed() const {
  if (!shared_->failed) return;
  if (shared_->readerLeft) EndByBrokenPipe();
  ThrowIoError("write", "standard output", shared_->error);
}

void StandardOutputRelay::CloseWriteEnd() {
  if (shared_->writeEnd < 0) return;
  ::close(shared_->writeEnd);
  shared_->writeEnd = -1;
}

bool StandardOutputRelay::WaitDone() {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  return shared_->doneChanged.wait_for(lock, std::chrono::milliseconds(50),
                                       [this] { return shared_->done; });
}

void EndByBrokenPipe() { EndBySignal(SIGPIPE); }

}  // namespace brisolt
