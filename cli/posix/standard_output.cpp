#include "cli/standard_output.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "conversion/io_error.h"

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

// Returns 0, or the errno of the write that failed.
int WriteAllOut(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

void StandardOutputRelay::Relay(const std::shared_ptr<Shared>& shared) {
  std::vector<char> block(256 * 1024);
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(shared->readEnd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    error = WriteAllOut(block.data(), static_cast<std::size_t>(got));
    if (error != 0) break;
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
  // A closed standard output would otherwise be taken by the pipe made below.
  if (::fcntl(STDOUT_FILENO, F_GETFL) < 0) ThrowIoError("write", "standard output", errno);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) ThrowIoError("write", "standard output", errno);
  shared_->readEnd = ends[0];
  shared_->writeEnd = ends[1];
  path_ = "/dev/fd/" + std::to_string(ends[1]);
  shared_->thread = std::thread(Relay, shared_);
}

StandardOutputRelay::~StandardOutputRelay() {
  CloseWriteEnd();
  bool done;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    done = shared_->done;
  }
  // A reader that has stopped reading must not hold up the end of a failed run: the thread
  // keeps what it uses and ends with the process.
  if (done) {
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

void EndByBrokenPipe() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);  // only if the signal did not end the process
}

}  // namespace brisolt
