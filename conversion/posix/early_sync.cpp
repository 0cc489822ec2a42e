/*
 * Counts the bytes written under a mutex and wakes a worker thread once 4 MiB have gathered. The
 * worker then runs fdatasync on its own duplicate of the descriptor, outside the lock. The state
 * is shared, so a detached worker keeps it alive after the EarlySync is gone.
 */
#include "conversion/posix/early_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace brisolt {
namespace {

constexpr std::uint64_t kSyncEvery = 4 << 20;

}  // namespace

struct EarlySync::State {
  explicit State(int file) : fd(::fcntl(file, F_DUPFD_CLOEXEC, 0)) {}
  ~State() {
    if (fd >= 0) ::close(fd);
  }
  const int fd;  // the thread's own, so that it may outlive the writer's
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t unsynced = 0;  // bytes written since the last sync began
  bool stopping = false;
  int error = 0;
};

// Without a descriptor or a thread to spare, the sync before the switch does it all.
EarlySync::EarlySync(int fd) : state_(std::make_shared<State>(fd)) {
  if (state_->fd < 0) return;
  try {
    thread_ = std::thread(&EarlySync::Run, state_);
  } catch (const std::system_error&) {
  }
}

EarlySync::~EarlySync() {
  AskToStop();
  if (thread_.joinable()) thread_.detach();
}

void EarlySync::Written(std::uint64_t bytes) {
  bool due;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->unsynced += bytes;
    // The worker is woken only once at least 4 MiB are waiting.
    due = state_->unsynced >= kSyncEvery;
  }
  if (due) state_->changed.notify_one();
}

int EarlySync::Stop() {
  AskToStop();
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->error;
}

void EarlySync::AskToStop() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_one();
}

void EarlySync::Run(std::shared_ptr<State> state) {
  std::unique_lock<std::mutex> lock(state->mutex);
  for (;;) {
    state->changed.wait(lock,
                        [&state] { return state->stopping || state->unsynced >= kSyncEvery; });
    if (state->stopping || state->error != 0) return;
    // Cleared before the sync starts, so bytes written during it count toward the next sync.
    state->unsynced = 0;
    lock.unlock();
    // The sync runs without the lock, so Written never waits on the disk.
    const int failed = ::fdatasync(state->fd) != 0 ? errno : 0;
    lock.lock();
    // An interrupted sync is not kept as an error. Any other error is kept and ends the worker at
    // its next wake-up.
    if (failed != 0 && failed != EINTR) state->error = failed;
  }
}

}  // namespace brisolt
