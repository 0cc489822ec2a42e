#include "conversion/text.h"

namespace brisolt {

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
