#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brisolt {

// Substring with a 1-based start, clamped: a start below 1 counts as 1, a start past the
// end or a negative count gives an empty piece, a count past the end is cut there.
// The result views s.
std::string_view Substring(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t count);

// Only the bytes a to z change; every other byte, 0x80 to 0xFF and NUL included, is kept.
void AsciiUppercaseInPlace(std::string& text);
std::string AsciiUppercase(std::string_view text);

}  // namespace brisolt
