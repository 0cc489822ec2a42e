#pragma once

namespace brisolt {

// A file descriptor that closes in one place. Close reports a failed close; the destructor
// only runs on paths that already fail or discard the file, so it closes without a report.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Returns 0 or the error of close.
  int Close();
  int Release();

 private:
  int fd_ = -1;
};

// What closing fd would report (a late write error, as a network file system gives at close),
// known while fd stays open: every close of a copy asks the file system the same.
// Returns 0 or that error.
int CloseCopyOf(int fd);

}  // namespace brisolt
