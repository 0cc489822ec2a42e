#include "conversion/win32/stream_names.h"

#include <string_view>

#include "conversion/conversion_error.h"

namespace brisolt {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void RefuseStreamName(const std::string& outputName) {
  std::string_view name = outputName;
  if (name.rfind("\\\\?\\", 0) == 0 || name.rfind("\\\\.\\", 0) == 0) name.remove_prefix(4);
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return;
  // "C:\x" and "C:x" (the current folder of drive C) both name a drive.
  const bool drive = colon == 1 && IsDriveLetter(name[0]);
  if (drive && name.find(':', colon + 1) == std::string_view::npos) return;
  // "NUL:", "COM1:": a device named with its colon, no stream.
  if (colon + 1 == name.size() && name.find_first_of("\\/") == std::string_view::npos) return;
  throw ConversionError({"The output name ", Named{outputName},
                         " holds a \":\", which Windows would take for a hidden stream inside "
                         "another file; a colon may only follow a drive letter, as in \"C:\\\""});
}

}  // namespace brisolt
