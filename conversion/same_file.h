#pragma once

#include <string>

#include "conversion/file_system.h"

namespace brisolt {

// Whether two names of files that the system calls two are one file seen through two mounts
// (an overlay over the folder, a FUSE passthrough of it), where the system gives each view an
// identity of its own: both tell the same size and the same times to the system's finest unit,
// and hold the same first bytes. A copy, even one that kept the time its bytes changed, has a
// change time of its own: when it was made. Reads the first bytes only where size and times
// agree. first and second are what LookAt told of the names, in folder unless absolute.
bool OneFileThroughTwoMounts(const Folder& folder, const std::string& firstName,
                             const FileInfo& first, const std::string& secondName,
                             const FileInfo& second);

// Whether file, open (standard output), is the file that name leads to in folder: the same
// file under any name or link, or seen through another mount as above.
bool IsTheFileNamed(const Descriptor& file, const Folder& folder, const std::string& name);

}  // namespace brisolt
