/*
 * Decides whether two names, or an open file and a name, reach one file. Cheap checks come first:
 * an equal identity, or an equal type, size and times from FileInfo. Only where these agree are up
 * to kComparedBytes bytes read from the start of each and compared. A file that cannot be opened
 * or read never compares equal.
 */
#include "conversion/same_file.h"

#include <cstring>

namespace brisolt {
namespace {

constexpr std::size_t kComparedBytes = 4096;

// Up to kComparedBytes from the start of a file. A view may hand them out in shorter reads
// than another.
struct FirstBytes {
  bool read = false;  // false where the file cannot be read
  std::size_t size = 0;
  char bytes[kComparedBytes];
};

FirstBytes FirstBytesOf(const Descriptor& file) {
  FirstBytes first;
  // more starts at 1 only to enter the loop; the increment adds each read's count after its body,
  // and a read of 0 bytes ends the loop at end of file.
  for (std::size_t more = 1; more != 0 && first.size < kComparedBytes; first.size += more) {
    // A failing read returns the bytes so far with read still false.
    if (ReadAt(file, first.bytes + first.size, kComparedBytes - first.size, first.size, more)) {
      return first;
    }
  }
  first.read = true;
  return first;
}

FirstBytes FirstBytesOf(const Folder& folder, const std::string& name) {
  Descriptor file;
  if (OpenForReading(folder, name, file)) return {};
  return FirstBytesOf(file);
}

bool Same(const FirstBytes& a, const FirstBytes& b) {
  // Two empty files that both read match.
  return a.read && b.read && a.size == b.size && std::memcmp(a.bytes, b.bytes, a.size) == 0;
}

// Only files that agree in these are read.
bool AgreeInSizeAndTimes(const FileInfo& first, const FileInfo& second) {
  // A change time of zero never agrees, so the first bytes are read only where both files report a
  // real change time.
  return first.type == FileType::Regular && second.type == FileType::Regular &&
         first.size == second.size && first.changed != 0 && first.modified == second.modified &&
         first.changed == second.changed;
}

}  // namespace

bool OneFileThroughTwoMounts(const Folder& folder, const std::string& firstName,
                             const FileInfo& first, const std::string& secondName,
                             const FileInfo& second) {
  return AgreeInSizeAndTimes(first, second) &&
         Same(FirstBytesOf(folder, firstName), FirstBytesOf(folder, secondName));
}

bool IsTheFileNamed(const Descriptor& file, const Folder& folder, const std::string& name) {
  FileInfo opened;
  FileInfo named;
  if (LookAt(file, opened) || LookAt(folder, name, named) || opened.type != FileType::Regular ||
      named.type != FileType::Regular) {
    return false;
  }
  // The first-bytes comparison runs only when the identities differ.
  return opened.identity == named.identity ||
         (AgreeInSizeAndTimes(opened, named) && Same(FirstBytesOf(file), FirstBytesOf(folder, name)));
}

}  // namespace brisolt
