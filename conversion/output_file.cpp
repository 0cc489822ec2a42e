#include "conversion/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "conversion/background_writer.h"
#include "conversion/io_error.h"

namespace brisolt {
namespace {

constexpr std::size_t kBufferSize = 1024 * 1024;

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link is followed, so the file it names is replaced and the link stays a link.
std::string ResolveLink(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

bool IsNoWriteAccess(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string RandomSuffix() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(8, ' ');
  for (char& c : suffix) c = kDigits[generator() % (sizeof kDigits - 1)];
  return suffix;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, std::string name) : name_(std::move(name)) {
  buffer_.reserve(kBufferSize);
  Prepare(path);
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Prepare(const std::string& path) {
  target_ = ResolveLink(path);
  struct stat info;
  if (::stat(target_.c_str(), &info) != 0) {
    if (errno != ENOENT) return Fail("create", errno);
    return OpenTemporaryBeside(target_, false, 0666);
  }
  if (S_ISDIR(info.st_mode)) return Fail("create", EISDIR);
  if (!S_ISREG(info.st_mode)) return OpenDirectly(target_);
  OpenTemporaryBeside(target_, true, info.st_mode & 07777);
}

void OutputFile::OpenTemporaryBeside(const std::string& target, bool replacesRegularFile,
                                     unsigned mode) {
  const std::string stem = DirectoryOf(target) + "/." + BaseNameOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + RandomSuffix() + ".tmp";
    // A new file gets 0666 under the umask, like any file the user creates.
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = std::move(candidate);
      replacesFile_ = replacesRegularFile;
      if (replacesRegularFile && ::fchmod(fd_, mode) != 0) return Fail("create", errno);
      // A file being replaced goes on to the disk while the run goes on, for the final sync.
      writer_ = std::make_unique<BackgroundWriter>(fd_, replacesRegularFile);
      return;
    }
    if (errno == EEXIST || errno == EINTR) continue;
    if (replacesRegularFile && IsNoWriteAccess(errno)) return OpenDirectly(target);
    return Fail("create", errno);
  }
  Fail("create", EEXIST);
}

void OutputFile::OpenDirectly(const std::string& target) {
  do {
    fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return Fail("create", errno);
  writer_ = std::make_unique<BackgroundWriter>(fd_, false);
}

void OutputFile::Fail(std::string_view action, int error) {
  if (failure_.empty()) failure_ = IoErrorMessage(action, name_, error);
}

void OutputFile::Write(std::string_view bytes) {
  if (!failure_.empty()) return;
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() >= kBufferSize && failure_.empty()) {
    buffer_.assign(bytes);
    Flush();
    return;
  }
  buffer_.append(bytes);
}

void OutputFile::Flush() {
  if (!writer_) return;
  if (const int error = writer_->Hand(buffer_)) Fail("write", error);
  buffer_.reserve(kBufferSize);
}

void OutputFile::Commit() {
  if (failure_.empty()) Flush();
  if (writer_) {
    if (const int error = writer_->Finish()) Fail("write", error);
    writer_.reset();
  }
  // Only a file being replaced needs its successor safely on disk before the switch; a new
  // output lost in a crash is made again from the untouched inputs.
  if (failure_.empty() && replacesFile_ && ::fsync(fd_) != 0) Fail("write", errno);
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && errno != EINTR) Fail("write", errno);
    fd_ = -1;
  }
  if (failure_.empty() && !temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      Fail("replace", errno);
    } else {
      temporary_.clear();
    }
  }
  if (!failure_.empty()) {
    Discard();
    throw ConversionError(failure_);
  }
}

void OutputFile::Discard() {
  writer_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace brisolt
