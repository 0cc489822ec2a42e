#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "conversion/os_error.h"

namespace brisolt {

class OutputWay;

// Writes blocks to an output on a thread of its own, so that making the next block and writing
// the last one overlap; where no thread can be started, on the caller's. The thread starts
// with the first block handed over: an output written whole at the end (WriteNow) needs none.
// Keeps the first error; blocks after it are dropped.
class BackgroundWriter {
 public:
  // A pipe that takes nothing is given up on once stop says so, or once the writer is
  // destroyed.
  BackgroundWriter(OutputWay& way, std::function<bool()> stop = {});
  ~BackgroundWriter();  // waits for the block in hand
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Takes block once the one before is written and gives back an empty buffer in its place.
  // Returns the first error so far, if any.
  OsError Hand(std::string& block);

  // Waits until every block handed over is written. Returns the first error, if any.
  OsError Finish();

  // Writes bytes on the caller's thread once the block in hand is written, for a piece too
  // large to copy. Returns the first error, if any.
  OsError WriteNow(std::string_view bytes);

 private:
  bool StartThread();
  void Run();
  OsError WriteOut(std::string_view bytes);
  void WriteBlock();

  OutputWay& way_;
  const std::function<bool()> stop_;
  std::atomic<bool> abandoned_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string block_;
  bool busy_ = false;
  bool stopping_ = false;
  OsError error_;
  bool threadTried_ = false;
  std::thread thread_;
};

}  // namespace brisolt
