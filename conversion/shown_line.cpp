#include "conversion/shown_line.h"

#include "conversion/shown_name.h"

namespace brisolt {

ShownLine ShownResultLine(std::string_view line, std::size_t bound) {
  ShownLine shown;
  shown.bytes = line;
  if (line.size() > bound) {
    shown.cut = true;
    // A UTF-8 letter cut at the bound is left out, so that it does not count as invalid; a
    // code page 1250 letter there is no such letter and stays.
    std::size_t end = bound;
    for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
      const auto byte = static_cast<unsigned char>(line[end - back]);
      if ((byte & 0xC0) == 0x80) continue;
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (length > back && IsUtf8(line.substr(end - back, length))) end -= back;
      break;
    }
    shown.bytes = line.substr(0, end);
  }
  shown.utf8 = IsUtf8(shown.bytes);
  return shown;
}

}  // namespace brisolt
