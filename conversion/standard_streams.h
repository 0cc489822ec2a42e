#pragma once

#include <string>

#include "conversion/descriptor.h"
#include "conversion/os_error.h"

namespace brisolt {

// The process's standard input, output and error, numbered as the system numbers them.
enum class StandardStream { Input = 0, Output = 1, Error = 2 };

// Called first by each program, before anything is opened: a standard stream that the
// program was started without is opened on the null device (as daemons and coreutils do), so
// that no file of a run takes its place and nothing meant for it lands in a file; and it is
// remembered, so that writing to it fails as writing to a closed stream does.
void OpenClosedStandardStreams();

// Whether stream was closed (or, on Windows, an invalid handle) when the program started.
bool ClosedAtStart(StandardStream stream);

// What writing to a stream that is closed fails with.
OsError ClosedStreamError();

// Whether path names this process's standard output (/dev/stdout, /dev/fd/1, a link to one).
bool NamesStandardOutput(const std::string& path);

// A handle of its own on the file that stream is, for a look at it: opened anew for reading
// where the stream is a file and the system lets it be (so that its first bytes can be read),
// else a copy of the stream's own; invalid where it has none.
Descriptor StandardStreamFile(StandardStream stream);

}  // namespace brisolt
