#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace brisolt {

// ASCII uppercasing of sixteen bytes: a to z are the bytes that, moved down by 'a' + 128,
// fall below -128 + 26 as signed bytes; they lose the case bit.
inline __m128i UppercaseAscii16(__m128i chars) {
  const __m128i shifted = _mm_sub_epi8(chars, _mm_set1_epi8(static_cast<char>('a' + 128)));
  const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26)));
  return _mm_sub_epi8(chars, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
}

}  // namespace brisolt
#endif
