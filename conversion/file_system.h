#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "conversion/descriptor.h"
#include "conversion/os_error.h"

namespace brisolt {

// What the library asks of the file system. Paths and names are the library's byte strings
// (UTF-8 where the system speaks UTF-16); every call retries where the system was only
// interrupted.

// Which file an open file or a name leads to: two names or links of one file compare equal.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && file == other.file;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

enum class FileType { Regular, Directory, Other };

struct FileInfo {
  FileIdentity identity;
  FileType type = FileType::Other;
  std::uint64_t size = 0;
};

// Opens path for reading without waiting: a pipe with no writer yet must not stop the run.
OsError OpenForReading(const std::string& path, Descriptor& file);

// What file is and what path leads to, following links.
OsError LookAt(const Descriptor& file, FileInfo& info);
OsError LookAt(const std::string& path, FileInfo& info);

// Reads up to size bytes at the reading position; got is 0 at the end of the file.
OsError Read(const Descriptor& file, char* into, std::size_t size, std::size_t& got);
// Reads up to size bytes at offset at, leaving the reading position.
OsError ReadAt(const Descriptor& file, char* into, std::size_t size, std::uint64_t at,
               std::size_t& got);

// Whether path names a file by itself, not within a directory ("/x" here, "C:\x" on Windows).
bool IsAbsolutePath(const std::string& path);

// The folder part of path, "." for a bare name: "/a/b" gives "/a"; on Windows, where a
// backslash separates too, "C:\b" gives "C:\".
std::string FolderOfPath(const std::string& path);

// Calls each with the name of every entry of directory, "." and ".." too, in the order
// the system gives them. Returns the error that stopped the listing.
OsError ListDirectory(const std::string& directory,
                      const std::function<void(std::string_view name)>& each);

}  // namespace brisolt
