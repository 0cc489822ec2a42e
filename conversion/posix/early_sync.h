#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace brisolt {

// Syncs a file to disk on a thread of its own while it is still being written, one sync at
// a time, each after a few more megabytes: the sync that must come before the file replaces
// another then finds little left to do. Keeps the first error, which a later sync of the same
// descriptor would no longer report.
class EarlySync {
 public:
  explicit EarlySync(int fd);
  ~EarlySync();  // waits for the sync in hand
  EarlySync(const EarlySync&) = delete;
  EarlySync& operator=(const EarlySync&) = delete;

  // Told after every write.
  void Written(std::uint64_t bytes);

  // Waits for the sync in hand and stops; returns its first error (an errno), or 0.
  int Stop();

 private:
  void Run();

  const int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t unsynced_ = 0;  // bytes written since the last sync began
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;  // last, so that it starts with everything above in place
};

}  // namespace brisolt
