#include "conversion/record.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conversion/text.h"

namespace brisolt {
namespace {

constexpr std::string_view kMissingValue = "N/A";
constexpr int kCommaTableSize = 9;

// 1-based positions of the first nine commas; 0 where the line has none.
struct CommaTable {
  std::ptrdiff_t c[kCommaTableSize + 1] = {};

  // Enters the commas that mask marks in the sixteen bytes from offset on.
  void Take(unsigned mask, std::size_t offset, int& k) {
    for (; mask != 0 && k <= kCommaTableSize; mask &= mask - 1) {
      c[k++] = static_cast<std::ptrdiff_t>(offset) + __builtin_ctz(mask) + 1;
    }
  }

  explicit CommaTable(std::string_view line) {
    const char* const begin = line.data();
    const std::size_t length = line.size();
    std::size_t i = 0;
    int k = 1;
#if defined(__SSE2__)
    // Sixteen bytes at a time: records hold a comma every few bytes.
    const __m128i comma = _mm_set1_epi8(',');
    for (; i + 16 <= length && k <= kCommaTableSize; i += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, comma)));
      Take(mask, i, k);
    }
    if (i < length && k <= kCommaTableSize) {
      alignas(16) char tail[16] = {};
      std::memcpy(tail, begin + i, length - i);
      const __m128i chunk = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
      Take(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, comma))), i, k);
      i = length;
    }
#endif
    for (; i < length && k <= kCommaTableSize; ++i) {
      if (begin[i] == ',') c[k++] = static_cast<std::ptrdiff_t>(i) + 1;
    }
  }
};

// The seven pieces of the result, in the order the result holds them.
struct Pieces {
  std::string_view f1, f4, f7, f8, f9, f3, f10;
};

Pieces CutRecord(std::string_view line) {
  const CommaTable table(line);
  const std::ptrdiff_t* c = table.c;
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  Pieces p;
  p.f1 = Substring(line, 2, c[1] - 3);
  p.f4 = Substring(line, c[3] + 2, c[4] - c[3] - 3);
  p.f7 = Substring(line, c[6] + 1, c[7] - c[6] - 1);
  p.f8 = Substring(line, c[7] + 1, c[8] - c[7] - 1);
  p.f9 = Substring(line, c[8] + 1, c[9] - c[8] - 1);
  p.f3 = Substring(line, c[2] + 1, c[3] - c[2] - 1);
  p.f10 = Substring(line, c[9] + 1, length - c[9]);
  if (p.f10 == kMissingValue) p.f10 = "0";
  return p;
}

// Fields are short: copying them with a few word moves beats a call to memcpy.
char* Put(char* to, std::string_view piece) {
  const char* from = piece.data();
  const std::size_t n = piece.size();
  if (n >= 8 && n <= 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n > 16) {
    std::memcpy(to, from, n);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
  return to + n;
}

std::size_t SizeOf(const Pieces& p) {
  return p.f1.size() + p.f4.size() + p.f7.size() + p.f8.size() + p.f9.size() + p.f3.size() +
         p.f10.size() + 8;
}

char* Assemble(const Pieces& p, char* to) {
  to = Put(to, p.f1);
  to = Put(to, ",D,");
  to = Put(to, p.f4);
  *to++ = ',';
  to = Put(to, p.f7);
  *to++ = ',';
  to = Put(to, p.f8);
  *to++ = ',';
  to = Put(to, p.f9);
  *to++ = ',';
  to = Put(to, p.f3);
  *to++ = ',';
  return Put(to, p.f10);
}

}  // namespace

std::size_t CountMissingValues(std::string_view line) {
  std::size_t count = 0;
  for (auto at = line.find(kMissingValue); at != std::string_view::npos;
       at = line.find(kMissingValue, at + 1)) {
    ++count;
  }
  return count;
}

std::string ConvertRecord(std::string_view line) {
  const Pieces pieces = CutRecord(line);
  std::string result(SizeOf(pieces), '\0');
  Assemble(pieces, result.data());
  return result;
}

std::size_t WriteResultLine(std::string_view line, std::string& buffer) {
  const Pieces pieces = CutRecord(line);
  const std::size_t size = SizeOf(pieces);
  if (buffer.size() < size) buffer.resize(size);
  Assemble(pieces, buffer.data());
  AsciiUppercaseBytes(buffer.data(), size);
  return size;
}

}  // namespace brisolt
