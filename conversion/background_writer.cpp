#include "conversion/background_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "conversion/write_all.h"

namespace brisolt {

BackgroundWriter::BackgroundWriter(int fd, bool startWriteback, std::function<bool()> stop)
    : fd_(fd),
      startWriteback_(startWriteback),
      stop_(std::move(stop)),
      thread_(&BackgroundWriter::Run, this) {}

BackgroundWriter::~BackgroundWriter() {
  abandoned_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int BackgroundWriter::Hand(std::string& block) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (error_ == 0) {
    block_.swap(block);
    busy_ = true;
  }
  block.clear();
  const int error = error_;
  lock.unlock();
  changed_.notify_all();
  return error;
}

int BackgroundWriter::Finish() {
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

int BackgroundWriter::WriteNow(std::string_view bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (error_ != 0) return error_;
  // The thread that hands blocks is the one here, so the writer stays idle until the next.
  lock.unlock();
  const int error = WriteAndSendOn(bytes);
  lock.lock();
  if (error_ == 0) error_ = error;
  return error_;
}

// On the writer thread while busy_ is set, else on the thread that hands the blocks.
int BackgroundWriter::WriteAndSendOn(std::string_view bytes) {
  const auto stop = [this] { return abandoned_ || (stop_ && stop_()); };
  if (const int error = WriteAll(fd_, bytes, stop)) return error;
  const long long start = written_;
  written_ += static_cast<long long>(bytes.size());
#if defined(__linux__)
  if (startWriteback_ && written_ > start) {
    ::sync_file_range(fd_, start, written_ - start, SYNC_FILE_RANGE_WRITE);
  }
#endif
  return 0;
}

// Runs without the lock: busy_ keeps block_ to this thread until it is cleared.
void BackgroundWriter::WriteBlock() {
  if (const int error = WriteAndSendOn(block_)) {
    std::lock_guard<std::mutex> lock(mutex_);
    error_ = error;
  }
}

}  // namespace brisolt
