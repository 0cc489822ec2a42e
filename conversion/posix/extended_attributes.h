#pragma once

#include <string>

namespace brisolt {

// Gives the file open as fd the extended attributes of the file at path, its access list
// (system.posix_acl_access) among them: each of path's is set on fd, and those of fd's that
// path lacks (an access list inherited from the folder, user attributes) are removed.
// A file system that keeps none has nothing to copy. Returns 0 or the error that stopped it.
int CopyExtendedAttributes(const std::string& path, int fd);

}  // namespace brisolt
