#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace brisolt {

// Writes blocks to a file on a thread of its own, so that making the next block and writing
// the last one overlap. Keeps the first error; blocks after it are dropped.
class BackgroundWriter {
 public:
  // With startWriteback, each block is sent on to the disk as soon as it is written. A pipe
  // that takes nothing is given up on once stop says so, or once the writer is destroyed.
  BackgroundWriter(int fd, bool startWriteback, std::function<bool()> stop = {});
  ~BackgroundWriter();  // waits for the block in hand
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Takes block once the one before is written and gives back an empty buffer in its place.
  // Returns 0 or the first error so far.
  int Hand(std::string& block);

  // Waits until every block handed over is written. Returns 0 or the first error.
  int Finish();

  // Writes bytes on the caller's thread once the block in hand is written, for a piece too
  // large to copy. Returns 0 or the first error.
  int WriteNow(std::string_view bytes);

 private:
  void Run();
  int WriteAndSendOn(std::string_view bytes);
  void WriteBlock();

  const int fd_;
  const bool startWriteback_;
  const std::function<bool()> stop_;
  std::atomic<bool> abandoned_{false};
  long long written_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string block_;
  bool busy_ = false;
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;  // last, so that it starts with everything above in place
};

}  // namespace brisolt
