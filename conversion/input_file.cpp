#include "conversion/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "conversion/io_error.h"

namespace brisolt {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfData = '\x1a';  // Ctrl-Z

const char* FindLineEnd(const char* from, const char* end) {
  const void* cr = std::memchr(from, kCr, static_cast<std::size_t>(end - from));
  return cr != nullptr ? static_cast<const char*>(cr) : end;
}

}  // namespace

InputFile::InputFile(const std::string& path, std::string name)
    : name_(std::move(name)), buffer_(new char[kBlockSize]) {
  // Without waiting: a pipe among the entries must not stop the run until a writer comes.
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) ThrowIoError("open", name_, errno);
  struct stat info;
  const int error = ::fstat(fd_, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (error != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    if (error != 0) ThrowIoError("read", name_, error);
    throw ConversionError("Cannot read \"" + name_ + "\": Not a regular file");
  }
  pos_ = end_ = buffer_.get();
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

// A Ctrl-Z in the block cuts the data there, so the rest of the reading sees it as the end
// of the file.
bool InputFile::Refill() {
  if (cutAtEndOfData_) return false;
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.get(), kBlockSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) ThrowIoError("read", name_, errno);
  if (blockRead_) blockRead_(static_cast<std::size_t>(got));
  pos_ = buffer_.get();
  end_ = pos_ + got;
  if (const void* cut = std::memchr(pos_, kEndOfData, static_cast<std::size_t>(got))) {
    end_ = static_cast<const char*>(cut);
    cutAtEndOfData_ = true;
  }
  return pos_ != end_;
}

std::string_view InputFile::KeepInCarry(std::string_view line) {
  if (line.data() != carry_.data()) carry_.assign(line);
  return carry_;
}

std::string_view InputFile::ReadLine() {
  if (atEnd_) return {};
  carry_.clear();
  bool spansBlocks = false;
  for (;;) {
    const char* lineEnd = FindLineEnd(pos_, end_);
    if (lineEnd == end_) {
      carry_.append(pos_, end_);
      spansBlocks = true;
      if (!Refill()) {
        atEnd_ = true;
        return carry_;
      }
      continue;
    }

    std::string_view line(pos_, static_cast<std::size_t>(lineEnd - pos_));
    if (spansBlocks) line = carry_.append(line);

    // Past the CR: skip a LF that follows it and see whether the data ends here.
    pos_ = lineEnd + 1;
    if (!HasDataAfter(line)) return line;
    if (*pos_ == kLf) {
      ++pos_;
      if (!HasDataAfter(line)) return line;
    }
    return line;
  }
}

bool InputFile::HasDataAfter(std::string_view& line) {
  if (pos_ != end_) return true;
  line = KeepInCarry(line);  // the next block overwrites the one that line views
  if (Refill()) return true;
  atEnd_ = true;
  return false;
}

void InputFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowIoError("close", name_, errno);
}

}  // namespace brisolt
