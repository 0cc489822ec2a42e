#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/ascii_case.h"

namespace brisolt {

// Substring with a 1-based start, clamped: a start below 1 counts as 1, a start past the
// end or a negative count gives an empty piece, a count past the end is cut there.
// The result views s.
inline std::string_view Substring(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t count) {
  const auto length = static_cast<std::ptrdiff_t>(s.size());
  if (length == 0 || count < 0) return {};
  if (start < 1) start = 1;
  if (start > length) return {};
  const std::ptrdiff_t available = length - start + 1;
  return s.substr(static_cast<std::size_t>(start - 1),
                  static_cast<std::size_t>(count < available ? count : available));
}

// ASCII uppercasing of bytes and strings, as UppercaseAsciiByte (ascii_case.h) does it to one.
void AsciiUppercaseBytes(char* bytes, std::size_t size);
void AsciiUppercaseInPlace(std::string& text);
std::string AsciiUppercase(std::string_view text);

}  // namespace brisolt
