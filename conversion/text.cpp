#include "conversion/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisolt {

void AsciiUppercaseBytes(char* bytes, std::size_t size) {
#if defined(__SSE2__)
  if (size >= 16) {
    // Sixteen at a time: a to z are the bytes that, moved down by 'a' + 128, fall below
    // -128 + 26 as signed bytes. The last sixteen bytes are done last, over some already
    // done, which uppercasing leaves as they are.
    const __m128i shift = _mm_set1_epi8(static_cast<char>('a' + 128));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const auto uppercase16 = [&](char* at) {
      auto* chunk = reinterpret_cast<__m128i*>(at);
      const __m128i chars = _mm_loadu_si128(chunk);
      const __m128i lower = _mm_cmplt_epi8(_mm_sub_epi8(chars, shift), limit);
      _mm_storeu_si128(chunk, _mm_sub_epi8(chars, _mm_and_si128(lower, caseBit)));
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
