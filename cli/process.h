#pragma once

#include <string>

#include "conversion/descriptor.h"
#include "conversion/os_error.h"

namespace brisolt {

// Sets the process up for the run before anything else: what the system would otherwise do
// on its own to a failed write (end the process), and the console's way with text.
void PrepareProcess();

// The full path of directory, as messages and the run name it. Throws when it cannot be
// opened.
std::string AbsoluteDirectory(const std::string& directory);

// The error that the C library's last failed call on a stream left, in the system's terms.
OsError LastStreamError();

// Lets file go once this process has ended, where the system can do that, so that the caller
// has its answer while the system frees the file (an output's predecessor, whose room can take
// long to give back). Everything the caller reads from this process ends with it as before.
void ReleaseAfterExit(Descriptor file);

}  // namespace brisolt
