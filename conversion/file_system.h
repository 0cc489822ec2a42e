#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/descriptor.h"
#include "conversion/os_error.h"

namespace brisolt {

// What the library asks of the file system. Paths and names are the library's byte strings
// (UTF-8 where the system speaks UTF-16); every call retries where the system was only
// interrupted, and a path may be longer than the system takes in one call.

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
  // When its bytes last changed, and when it last changed at all (its bytes, its name, who may
  // use it), in the system's own units; 0 where the system does not tell.
  std::int64_t modified = 0;
  std::int64_t changed = 0;
};

// A folder held open, with the path it was opened by, which messages name. A run reaches the
// files of a listing through it: on POSIX systems they are opened relative to it, so that the
// run stays in the folder listed wherever it is moved, whatever its path's length; on Windows,
// where files are opened by path, it is held so that a folder moved or swapped since is seen.
// A folder never opened stands for the working directory.
class Folder {
 public:
  Folder() = default;
  const std::string& path() const { return path_; }
  const Descriptor& handle() const { return handle_; }
  bool valid() const { return handle_.valid(); }

 private:
  friend OsError OpenFolder(const std::string& path, Folder& folder);
  std::string path_;
  Descriptor handle_;
};

// Opens the folder at path, whatever its length where the system can walk it.
OsError OpenFolder(const std::string& path, Folder& folder);

// Whether a run that opens the files of folder by their names reaches those of the folder held:
// always on POSIX systems, which open them through it; on Windows only while its path still
// leads to it, not once it has been moved or another folder has taken its name.
bool ReachesItsFiles(const Folder& folder);

// Opens name, in folder unless it is absolute, for reading without waiting: a pipe with no
// writer yet must not stop the run.
OsError OpenForReading(const Folder& folder, const std::string& name, Descriptor& file);
OsError OpenForReading(const std::string& path, Descriptor& file);

// What file is and what a name leads to, following links.
OsError LookAt(const Descriptor& file, FileInfo& info);
OsError LookAt(const Folder& folder, const std::string& name, FileInfo& info);
OsError LookAt(const std::string& path, FileInfo& info);

// What file is, or a name leads to, as LookAt tells it but for the volume: the identity's
// volume is left 0, so that it compares only with another look of this kind, at what one
// name led to. On Windows, where the volume is a slow question, these cost a few reads of
// what the system holds of the file.
OsError LookAtWithinVolume(const Descriptor& file, FileInfo& info);
OsError LookAtWithinVolume(const Folder& folder, const std::string& name, FileInfo& info);

// What each of names in folder leads to, as LookAt(folder, name) tells it: found[i] is the
// error or the FileInfo of names[i]. On Windows from one read of the folder's entries (a
// link among them looked at through its own name), elsewhere one look a name.
struct LookedAt {
  OsError error;
  FileInfo info;
};
void LookAtEach(const Folder& folder, const std::vector<std::string>& names,
                std::vector<LookedAt>& found);

// What a name shows of its file without the caller opening it: its size and when it was made
// and last written, in the system's own units; cheap enough to ask for every row on screen.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t made = 0;
  std::int64_t written = 0;
  bool operator==(const FileStamp& other) const {
    return size == other.size && made == other.made && written == other.written;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
OsError StampOf(const std::string& path, FileStamp& stamp);

// Reads up to size bytes at the reading position; got is 0 at the end of the file.
OsError Read(const Descriptor& file, char* into, std::size_t size, std::size_t& got);
// Reads up to size bytes at offset at, leaving the reading position.
OsError ReadAt(const Descriptor& file, char* into, std::size_t size, std::uint64_t at,
               std::size_t& got);

// Paths as this system spells them, from their spelling alone (no call to the system): "/"
// separates here; on Windows "\" and "/" both do, and a path may start with a root of its own:
// "C:\", "\", "\\server\share\", "\\?\C:\", "\\?\UNC\server\share\", "\\.\pipe\", or "C:"
// alone (that drive's current folder). Every join and split of a path goes through these.

// Whether path names a file by itself, not within a folder ("/x" here, "C:\x" on Windows).
bool IsAbsolutePath(const std::string& path);

// name in folder: name itself where it needs no folder (absolute, or on another drive), else
// the two with one separator between them ("C:" and "x" give "C:x", the drive's own folder).
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder part of path, "." for a bare name; a root keeps its separator and is its own
// folder: "/a/b" gives "/a", "/b" gives "/"; on Windows "C:\b" gives "C:\", "C:b" gives "C:".
std::string FolderOfPath(const std::string& path);

// The last name of path, after its folder: "/a/b" gives "b"; empty for a root.
std::string NameOfPath(const std::string& path);

// Calls each with the name of every entry of directory, "." and ".." too, in the order
// the system gives them. Returns the error that stopped the listing.
OsError ListDirectory(const Folder& directory,
                      const std::function<void(std::string_view name)>& each);
OsError ListDirectory(const std::string& directory,
                      const std::function<void(std::string_view name)>& each);

// Makes the folder at path the working directory, whatever its length.
OsError EnterFolder(const std::string& path);

// Whether a file open here, even shared for every use, holds its name: no other file can be
// renamed over it, and once deleted its name stays taken until the file is closed (Windows,
// where the system renames as POSIX does only from Windows 10 on); on POSIX systems a name is
// free whatever is open.
bool OpenFilesHoldTheirNames();

// Whether the open file has no name left in any folder, so that reading it on leaves nothing
// behind; false where the system cannot tell.
bool HasNoName(const Descriptor& file);

}  // namespace brisolt
