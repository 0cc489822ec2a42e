#include "conversion/text.h"

#include "conversion/uppercase16.h"

namespace brisolt {

void AsciiUppercaseBytes(char* bytes, std::size_t size) {
#if defined(__SSE2__)
  if (size >= 16) {
    // Sixteen at a time. The last sixteen bytes are done last, over some already done,
    // which uppercasing leaves as they are.
    const auto uppercase16 = [](char* at) {
      auto* chunk = reinterpret_cast<__m128i*>(at);
      _mm_storeu_si128(chunk, UppercaseAscii16(_mm_loadu_si128(chunk)));
    };
    for (std::size_t i = 0; i + 16 <= size; i += 16) uppercase16(bytes + i);
    uppercase16(bytes + size - 16);
    return;
  }
#endif
  for (char* const end = bytes + size; bytes != end; ++bytes) {
    *bytes = static_cast<char>(UppercaseAsciiByte(*bytes));
  }
}

void AsciiUppercaseInPlace(std::string& text) { AsciiUppercaseBytes(text.data(), text.size()); }

std::string AsciiUppercase(std::string_view text) {
  std::string result(text);
  AsciiUppercaseInPlace(result);
  return result;
}

}  // namespace brisolt
