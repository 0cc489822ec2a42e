#include "conversion/background_writer.h"

#include <exception>

#include "conversion/output_way.h"

namespace brisolt {

BackgroundWriter::BackgroundWriter(OutputWay& way, std::function<bool()> stop)
    : way_(way), stop_(std::move(stop)) {}

// Once only. No thread to be had (a limit on processes, or no memory for one): Hand writes each
// block itself.
bool BackgroundWriter::StartThread() {
  if (threadTried_) return thread_.joinable();
  threadTried_ = true;
  try {
    thread_ = std::thread(&BackgroundWriter::Run, this);
  } catch (const std::exception&) {
  }
  return thread_.joinable();
}

BackgroundWriter::~BackgroundWriter() {
  if (!thread_.joinable()) return;
  abandoned_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

OsError BackgroundWriter::Hand(std::string& block) {
  if (!StartThread()) {
    if (!error_) error_ = WriteOut(block);
    block.clear();
    return error_;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (!error_) {
    block_.swap(block);
    busy_ = true;
  }
  block.clear();
  const OsError error = error_;
  lock.unlock();
  changed_.notify_all();
  return error;
}

OsError BackgroundWriter::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return error_;
}

void BackgroundWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (!busy_) return;
    lock.unlock();
    WriteBlock();
    lock.lock();
    block_.clear();
    busy_ = false;
    changed_.notify_all();
  }
}

OsError BackgroundWriter::WriteNow(std::string_view bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (error_) return error_;
  // The thread that hands blocks is the one here, so the writer stays idle until the next.
  lock.unlock();
  const OsError error = WriteOut(bytes);
  lock.lock();
  if (!error_) error_ = error;
  return error_;
}

// On the writer thread while busy_ is set, else on the thread that hands the blocks.
OsError BackgroundWriter::WriteOut(std::string_view bytes) {
  return way_.Write(bytes, [this] { return abandoned_ || (stop_ && stop_()); });
}

// Runs without the lock: busy_ keeps block_ to this thread until it is cleared.
void BackgroundWriter::WriteBlock() {
  if (const OsError error = WriteOut(block_)) {
    std::lock_guard<std::mutex> lock(mutex_);
    error_ = error;
  }
}

}  // namespace brisolt
