#pragma once

#include <string>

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

}  // namespace brisolt
