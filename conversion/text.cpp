#include "conversion/text.h"

#include <algorithm>

namespace brisolt {

std::string_view Substring(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t count) {
  const auto length = static_cast<std::ptrdiff_t>(s.size());
  if (length == 0 || count < 0) return {};
  if (start < 1) start = 1;
  if (start > length) return {};
  const std::ptrdiff_t available = length - start + 1;
  return s.substr(static_cast<std::size_t>(start - 1),
                  static_cast<std::size_t>(std::min(count, available)));
}

void AsciiUppercaseInPlace(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
}

std::string AsciiUppercase(std::string_view text) {
  std::string result(text);
  AsciiUppercaseInPlace(result);
  return result;
}

}  // namespace brisolt
