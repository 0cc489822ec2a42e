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
#include "conversion/write_all.h"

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

// The name that links to a file not there yet lead to, so that the file is made there and
// the links stay links.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0 || static_cast<std::size_t>(length) == sizeof target) return path;
    std::string next(target, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  return path;
}

// Room for the results outside the output's directory: removed from the directory at once,
// so that it vanishes with the descriptor.
int OpenAnonymousFile() {
  const char* directory = std::getenv("TMPDIR");
  std::string pattern =
      std::string(directory && *directory ? directory : "/tmp") + "/brisolt-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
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
  try {
    Prepare(path);
  } catch (...) {
    Discard();
    throw;
  }
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Prepare(const std::string& path) {
  target_ = path;
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return Fail("create", errno);
    target_ = FollowLinks(path);
    return OpenTemporaryBeside(target_, false, 0666);
  }
  if (S_ISDIR(info.st_mode)) return Fail("create", EISDIR);
  if (!S_ISREG(info.st_mode)) return OpenDirectly(target_);
  // Through links to the file itself, which is replaced while the links stay links.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) target_ = resolved;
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
    if (replacesRegularFile && IsNoWriteAccess(errno)) return OpenStaging();
    return Fail("create", errno);
  }
  Fail("create", EEXIST);
}

// A file that can be written but not replaced: the results wait elsewhere, and the file is
// only emptied and filled once the run has succeeded.
void OutputFile::OpenStaging() {
  fd_ = OpenAnonymousFile();
  if (fd_ < 0) return Fail("create", errno);
  staged_ = true;
  writer_ = std::make_unique<BackgroundWriter>(fd_, false);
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

int OutputFile::OpenForReadingBack() const {
  if (temporary_.empty() || !failure_.empty()) return -1;
  return ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
}

void OutputFile::WriteOutBuffered() {
  if (failure_.empty()) Flush();
  if (writer_) {
    if (const int error = writer_->Finish()) Fail("write", error);
  }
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
  if (fd_ >= 0 && !staged_) {
    if (::close(fd_) != 0 && errno != EINTR) Fail("write", errno);
    fd_ = -1;
  }
  if (failure_.empty() && staged_) CopyStagedResults();
  if (failure_.empty() && !temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      Fail("replace", errno);
    } else {
      temporary_.clear();
    }
  }
  Discard();
  if (!failure_.empty()) throw ConversionError(failure_);
}

void OutputFile::CopyStagedResults() {
  const int target = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (target < 0) return Fail("create", errno);
  buffer_.resize(kBufferSize);
  ssize_t got = 0;
  if (::lseek(fd_, 0, SEEK_SET) != 0) Fail("write", errno);
  while (failure_.empty() && (got = ::read(fd_, buffer_.data(), buffer_.size())) != 0) {
    if (got < 0) {
      if (errno != EINTR) Fail("write", errno);
      continue;
    }
    if (const int error =
            WriteAll(target, std::string_view(buffer_.data(), static_cast<std::size_t>(got)))) {
      Fail("write", error);
    }
  }
  if (::close(target) != 0 && errno != EINTR) Fail("write", errno);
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
