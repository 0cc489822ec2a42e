#pragma once

#include <string>

namespace brisolt {

// The descriptor of this process that path leads to, taken from folder (a descriptor or
// AT_FDCWD): /dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link to one of them. -1 where it
// leads to none. The descriptor need not be open.
int OwnDescriptorNamed(int folder, const std::string& path);

}  // namespace brisolt
