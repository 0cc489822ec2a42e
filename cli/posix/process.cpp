#include "cli/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace brisolt
