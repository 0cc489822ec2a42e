#pragma once
// Where the record lines that a block holds whole end, found a vector at a time.

#include <cstddef>
#include <cstring>

#include "conversion/builtins.h"
#include "conversion/record_limits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisolt {

// Calls put(line, size) for each line of [from, end), which holds whole lines, each with its
// line end: a CR, and a LF right after it that belongs to it. Where readablePast is at least
// kReadablePastLine, that many bytes after end may be read, and the CRs are found 16 bytes at
// a time.
template <class Put>
void ForEachWholeLine(const char* from, const char* end, std::size_t readablePast, Put put) {
  const char* line = from;
  const auto ended = [&line, end, &put](const char* cr) {
    put(line, static_cast<std::size_t>(cr - line));
    line = cr + 1;
    if (line != end && *line == '\n') ++line;
  };
#if defined(__SSE2__)
  static_assert(kReadablePastLine >= 16, "the last load reads up to fifteen bytes past the end");
  if (readablePast >= kReadablePastLine) {
    const __m128i crs = _mm_set1_epi8('\r');
    for (const char* at = from; at < end; at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, crs)));
      const auto left = static_cast<std::size_t>(end - at);
      if (left < 16) mask &= (1u << left) - 1;
      for (; mask != 0; mask &= mask - 1) ended(at + LowestBit(mask));
    }
    return;
  }
#endif
  (void)readablePast;
  while (line != end) {
    ended(static_cast<const char*>(std::memchr(line, '\r', static_cast<std::size_t>(end - line))));
  }
}

}  // namespace brisolt
