/*
 * Uppercases ASCII in place with the widest vector the library targets; AsciiUppercase works on a
 * copy of the view, so its input is left unchanged.
 */
#include "conversion/text.h"

#include "conversion/simd.h"

namespace brisolt {

void AsciiUppercaseBytes(char* bytes, std::size_t size) { UppercaseInPlace<BaseIsa>(bytes, size); }

void AsciiUppercaseInPlace(std::string& text) { AsciiUppercaseBytes(text.data(), text.size()); }

std::string AsciiUppercase(std::string_view text) {
  std::string result(text);
  AsciiUppercaseInPlace(result);
  return result;
}

}  // namespace brisolt
