#pragma once

#include <sys/stat.h>

#include <string>

namespace brisolt {

// openat and fstatat for a path of any length: one longer than the system takes in one call
// is walked a few folders at a time, as a shell that enters it a step at a time does. folder
// is a descriptor or AT_FDCWD; a relative path is taken from it. Return as the calls do, -1
// with errno set on failure.
int OpenAtAnyLength(int folder, const std::string& path, int flags, mode_t mode = 0);
int StatAtAnyLength(int folder, const std::string& path, struct stat& info, int flags = 0);

}  // namespace brisolt
