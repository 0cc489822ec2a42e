#pragma once

#include <cstdint>
#include <memory>
#include <thread>

namespace brisolt {

// Syncs a file to disk on a thread of its own while it is still being written, one sync at
// a time, each after a few more megabytes: the sync that must come before the file replaces
// another then finds little left to do. Keeps the first error, which a later sync of the same
// descriptor would no longer report.
class EarlySync {
 public:
  explicit EarlySync(int fd);
  // A run that ends without Stop does not wait for the sync in hand: the thread finishes it
  // on a descriptor of its own and lets it go.
  ~EarlySync();
  EarlySync(const EarlySync&) = delete;
  EarlySync& operator=(const EarlySync&) = delete;

  // Told after every write.
  void Written(std::uint64_t bytes);

  // Waits for the sync in hand and stops; returns its first error (an errno), or 0.
  int Stop();

 private:
  struct State;
  static void Run(std::shared_ptr<State> state);
  void AskToStop();

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace brisolt
