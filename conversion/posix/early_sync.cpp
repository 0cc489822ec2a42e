#include "conversion/posix/early_sync.h"

#include <unistd.h>

#include <cerrno>

namespace brisolt {
namespace {

constexpr std::uint64_t kSyncEvery = 4 << 20;

}  // namespace

EarlySync::EarlySync(int fd) : fd_(fd), thread_(&EarlySync::Run, this) {}

EarlySync::~EarlySync() { Stop(); }

void EarlySync::Written(std::uint64_t bytes) {
  bool due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    unsynced_ += bytes;
    due = unsynced_ >= kSyncEvery;
  }
  if (due) changed_.notify_one();
}

int EarlySync::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_one();
  if (thread_.joinable()) thread_.join();
  return error_;
}

void EarlySync::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || unsynced_ >= kSyncEvery; });
    if (stopping_ || error_ != 0) return;
    unsynced_ = 0;
    lock.unlock();
    const int failed = ::fdatasync(fd_) != 0 ? errno : 0;
    lock.lock();
    if (failed != 0 && failed != EINTR) error_ = failed;
  }
}

}  // namespace brisolt
