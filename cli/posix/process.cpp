#include "cli/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "conversion/file_system.h"
#include "conversion/io_error.h"

namespace brisolt {

void PrepareProcess() {
  // A pipe whose reader went away is a write error that names the file, not a silent end.
  ::signal(SIGPIPE, SIG_IGN);
  // Past the file-size limit likewise: the write fails with EFBIG and the run cleans up.
  ::signal(SIGXFSZ, SIG_IGN);
}

// A folder deeper than PATH_MAX has a full path all the same, longer than one call takes: the
// run opens it a few folders at a time.
std::string AbsoluteDirectory(const std::string& directory) {
  if (char* resolved = ::realpath(directory.c_str(), nullptr)) {
    std::string path = resolved;
    std::free(resolved);
    return path;
  }
  if (errno != ENAMETOOLONG) ThrowIoError("open the directory", directory, errno);
  Folder folder;
  if (const OsError error = OpenFolder(directory, folder)) {
    ThrowIoError("open the directory", directory, error);
  }
  if (IsAbsolutePath(directory)) return directory;
  char* working = ::getcwd(nullptr, 0);
  if (working == nullptr) ThrowIoError("open the directory", directory, errno);
  std::string path = working;
  std::free(working);
  return directory == "." ? path : JoinPath(path, directory);
}

OsError LastStreamError() { return OsError::FromCode(errno); }

namespace {

// In a new process of one thread: system calls only.
void CloseAllBut(int first, int second, long openLimit) {
#if defined(__linux__)
  const auto closeRange = [](int from, int to) {
    return from > to ||
           ::close_range(static_cast<unsigned>(from), static_cast<unsigned>(to), 0) == 0;
  };
  if (closeRange(0, first - 1) && closeRange(first + 1, second - 1) &&
      closeRange(second + 1, INT_MAX)) {
    return;
  }
#endif
  for (int fd = 0; fd < openLimit; ++fd) {
    if (fd != first && fd != second) ::close(fd);
  }
}

}  // namespace

// A process of its own holds the file after this one has let it go. It keeps nothing else
// open, nor the current folder: a pipe that the caller reads this process's output or report
// from ends with this process. It lets the file go only once this process has, so that the
// freeing is its own.
// Only system calls run in it, as after any fork of a process with threads.
void ReleaseAfterExit(Descriptor file) {
  if (!file.valid()) return;
  int letGo[2];
  if (::pipe2(letGo, O_CLOEXEC) != 0) return;
  const int held = file.get();
  const long openLimit = ::sysconf(_SC_OPEN_MAX);
  const pid_t child = ::fork();
  if (child != 0) {
    // The end of the pipe tells the new process that this one holds the file no more.
    file.Close();
    ::close(letGo[0]);
    ::close(letGo[1]);
    return;
  }
  const int wait = letGo[0];
  CloseAllBut(std::min(held, wait), std::max(held, wait), openLimit);
  const int leftFolder = ::chdir("/");
  (void)leftFolder;  // the folder the caller is in stays in use a moment longer
  char byte;
  while (::read(wait, &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(wait);
  ::close(held);
  ::_exit(0);
}

}  // namespace brisolt
