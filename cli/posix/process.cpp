#include "cli/process.h"

#include <signal.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "conversion/io_error.h"

namespace brisolt {

void PrepareProcess() {
  // A pipe whose reader went away is a write error that names the file, not a silent end.
  ::signal(SIGPIPE, SIG_IGN);
  // Past the file-size limit likewise: the write fails with EFBIG and the run cleans up.
  ::signal(SIGXFSZ, SIG_IGN);
}

std::string AbsoluteDirectory(const std::string& directory) {
  char resolved[PATH_MAX];
  if (::realpath(directory.c_str(), resolved) == nullptr) {
    ThrowIoError("open the directory", directory, errno);
  }
  return resolved;
}

OsError LastStreamError() { return OsError::FromCode(errno); }

}  // namespace brisolt
