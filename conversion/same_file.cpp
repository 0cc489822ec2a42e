#include "conversion/same_file.h"

#include <cstring>

namespace brisolt {
namespace {

constexpr std::size_t kComparedBytes = 4096;

// Up to kComparedBytes from the start of the file, or false where it cannot be read. A view
// may hand them out in shorter reads than another.
bool ReadStart(const Folder& folder, const std::string& name, char* into, std::size_t& got) {
  Descriptor file;
  if (OpenForReading(folder, name, file)) return false;
  got = 0;
  for (std::size_t more = 1; more != 0 && got < kComparedBytes; got += more) {
    if (ReadAt(file, into + got, kComparedBytes - got, got, more)) return false;
  }
  return true;
}

}  // namespace

bool OneFileThroughTwoMounts(const Folder& folder, const std::string& firstName,
                             const FileInfo& first, const std::string& secondName,
                             const FileInfo& second) {
  if (first.type != FileType::Regular || second.type != FileType::Regular) return false;
  if (first.size != second.size || first.changed == 0 || first.modified != second.modified ||
      first.changed != second.changed) {
    return false;
  }
  char a[kComparedBytes];
  char b[kComparedBytes];
  std::size_t gotA = 0;
  std::size_t gotB = 0;
  return ReadStart(folder, firstName, a, gotA) && ReadStart(folder, secondName, b, gotB) &&
         gotA == gotB && std::memcmp(a, b, gotA) == 0;
}

}  // namespace brisolt
