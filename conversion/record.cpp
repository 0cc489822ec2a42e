#include "conversion/record.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conversion/record_scan.h"
#include "conversion/text.h"
#include "conversion/uppercase16.h"

namespace brisolt {
namespace {

constexpr std::string_view kMissingValue = "N/A";
// Room past a result for the field copies, which may write a little beyond what they copy.
constexpr std::size_t kCopySlack = 16;

// The seven pieces of the result, in the order the result holds them.
struct Pieces {
  std::string_view f1, f4, f7, f8, f9, f3, f10;
};

Pieces CutRecord(std::string_view line, const RecordScan& scan) {
  const std::ptrdiff_t* c = scan.comma;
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

// The result's order: field 1, D, fields 4, 7, 8, 9, 3 and 10. putLast takes field 10.
template <class PutPiece, class PutLast>
char* AssembleWith(const Pieces& p, char* to, PutPiece put, PutLast putLast) {
  to = put(to, p.f1);
  to = Put(to, ",D,");
  to = put(to, p.f4);
  *to++ = ',';
  to = put(to, p.f7);
  *to++ = ',';
  to = put(to, p.f8);
  *to++ = ',';
  to = put(to, p.f9);
  *to++ = ',';
  to = put(to, p.f3);
  *to++ = ',';
  return putLast(to, p.f10);
}

char* Assemble(const Pieces& p, char* to) { return AssembleWith(p, to, Put, Put); }

// Eight bytes at a time in a plain register: the bytes a to z are those whose low seven bits
// reach 'a' but not past 'z' and whose top bit is clear.
std::uint64_t UppercaseWord(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t low7 = bytes & (0x7f * kOnes);
  const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;
  const std::uint64_t pastZ = low7 + (0x7f - 'z') * kOnes;
  const std::uint64_t lower = fromA & ~pastZ & ~bytes & (0x80 * kOnes);
  return bytes ^ (lower >> 2);
}

template <typename Word>
void PutWordUppercase(char* to, const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  word = static_cast<Word>(UppercaseWord(word));
  std::memcpy(to, &word, sizeof word);
}

// A field copied and uppercased a word at a time; the last word overlaps the one before,
// which uppercasing leaves as it is. Reads and writes only the field's bytes.
char* PutUppercase(char* to, std::string_view piece) {
  const char* from = piece.data();
  const std::size_t n = piece.size();
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) PutWordUppercase<std::uint64_t>(to + i, from + i);
    PutWordUppercase<std::uint64_t>(to + n - 8, from + n - 8);
  } else if (n >= 4) {
    PutWordUppercase<std::uint32_t>(to, from);
    PutWordUppercase<std::uint32_t>(to + n - 4, from + n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<char>(UppercaseAsciiByte(from[i]));
  }
  return to + n;
}

#if defined(__SSE2__)
// A field that has sixteen bytes of the line from its start, as all but the last few have,
// goes in one move, uppercased on the way; it may write up to sixteen bytes past its end.
char* PutUppercase16(char* to, std::string_view piece, const char* lineEnd) {
  const std::size_t n = piece.size();
  if (n == 0) return to;
  const char* from = piece.data();
  if (n <= 16 && lineEnd - from >= 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), UppercaseAscii16(chars));
    return to + n;
  }
  if (n < 16) return PutUppercase(to, piece);
  for (std::size_t i = 0; i + 16 < n; i += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), UppercaseAscii16(chars));
  }
  const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), UppercaseAscii16(chars));
  return to + n;
}
#endif

// The result put together and uppercased field by field. Field 10 may be the "0" put in for
// the marker, which is not part of the line, so it never takes the sixteen-byte move.
template <bool kVector>
void AssembleUppercase(const Pieces& p, std::string_view line, char* to) {
#if defined(__SSE2__)
  const char* const lineEnd = line.data() + line.size();
  const auto put = [lineEnd](char* at, std::string_view piece) {
    return kVector ? PutUppercase16(at, piece, lineEnd) : PutUppercase(at, piece);
  };
#else
  (void)line;
  const auto put = [](char* at, std::string_view piece) { return PutUppercase(at, piece); };
#endif
  AssembleWith(p, to, put, PutUppercase);
}

#if defined(__SSE2__)
// Bytes copied sixteen at a time and uppercased on the way, where the line has sixteen
// bytes from each move's start; the rest a word at a time. May write up to fifteen bytes
// past the end of the copy.
inline char* PutSpanUppercase(char* to, const char* from, std::ptrdiff_t n, const char* lineEnd) {
  std::ptrdiff_t i = 0;
  for (; i < n && lineEnd - (from + i) >= 16; i += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), UppercaseAscii16(chars));
  }
  if (i < n) PutUppercase(to + i, std::string_view(from + i, static_cast<std::size_t>(n - i)));
  return to + n;
}

// The usual record, with nine commas: its pieces are whole, in line order but for field 3,
// and fields 7, 8 and 9 stand together with the commas between them, so five moves do.
// Bytes up to readableEnd may be read, past the line's own.
std::size_t WriteResultOfFullRecord(std::string_view line, const std::ptrdiff_t* c,
                                    const char* readableEnd, std::string& buffer, std::size_t at) {
  const char* const begin = line.data();
  const std::ptrdiff_t n1 = c[1] > 3 ? c[1] - 3 : 0;
  const std::ptrdiff_t n4 = c[4] - c[3] > 3 ? c[4] - c[3] - 3 : 0;
  const std::ptrdiff_t n789 = c[9] - c[6] - 1;
  const std::ptrdiff_t n3 = c[3] - c[2] - 1;
  const std::ptrdiff_t n10 = static_cast<std::ptrdiff_t>(line.size()) - c[9];
  const bool missing = n10 == 3 && std::memcmp(begin + c[9], kMissingValue.data(), 3) == 0;
  const auto size = static_cast<std::size_t>(n1 + n4 + n789 + n3 + (missing ? 1 : n10) + 6);
  if (buffer.size() < at + size + kCopySlack) buffer.resize(at + size + kCopySlack);
  char* to = buffer.data() + at;
  to = PutSpanUppercase(to, begin + 1, n1, readableEnd);
  to = Put(to, ",D,");
  to = PutSpanUppercase(to, begin + c[3] + 1, n4, readableEnd);
  *to++ = ',';
  to = PutSpanUppercase(to, begin + c[6], n789, readableEnd);
  *to++ = ',';
  to = PutSpanUppercase(to, begin + c[2], n3, readableEnd);
  *to++ = ',';
  if (missing) {
    *to = '0';
  } else {
    PutSpanUppercase(to, begin + c[9], n10, readableEnd);
  }
  return size;
}
#endif

#if defined(__SSE2__)
inline void Move16(char* to, const char* from) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

// A piece of the line copied sixteen bytes at a time, the first move whatever its size: the
// line has kScanReadablePast bytes after it that may be read. Writes up to sixteen bytes
// past the copy.
inline char* PutPadded(char* to, const char* from, std::ptrdiff_t n) {
  Move16(to, from);
  if (n > 16) {
    Move16(to + 16, from + 16);
    for (std::ptrdiff_t i = 32; i < n; i += 16) Move16(to + i, from + i);
  }
  return to + n;
}

// WriteResultOfFullRecord for a line with kScanReadablePast readable bytes after it: the
// pieces are copied as they are, without a test of how far the line goes, and the result is
// uppercased once as a whole, over the bytes past it too, which are slack.
std::size_t WriteResultOfPaddedRecord(std::string_view line, const std::ptrdiff_t* c,
                                      std::string& buffer, std::size_t at) {
  const char* const begin = line.data();
  const std::ptrdiff_t n1 = c[1] > 3 ? c[1] - 3 : 0;
  const std::ptrdiff_t n4 = c[4] - c[3] > 3 ? c[4] - c[3] - 3 : 0;
  const std::ptrdiff_t n789 = c[9] - c[6] - 1;
  const std::ptrdiff_t n3 = c[3] - c[2] - 1;
  const std::ptrdiff_t n10 = static_cast<std::ptrdiff_t>(line.size()) - c[9];
  const bool missing = n10 == 3 && std::memcmp(begin + c[9], kMissingValue.data(), 3) == 0;
  const auto size = static_cast<std::size_t>(n1 + n4 + n789 + n3 + (missing ? 1 : n10) + 6);
  if (buffer.size() < at + size + kCopySlack) buffer.resize(at + size + kCopySlack);
  char* const start = buffer.data() + at;
  char* to = PutPadded(start, begin + 1, n1);
  std::memcpy(to, ",D,", 3);
  to = PutPadded(to + 3, begin + c[3] + 1, n4);
  *to++ = ',';
  to = PutPadded(to, begin + c[6], n789);
  *to++ = ',';
  to = PutPadded(to, begin + c[2], n3);
  *to++ = ',';
  if (missing) {
    *to = '0';
  } else {
    PutPadded(to, begin + c[9], n10);
  }
  for (std::size_t i = 0; i < size; i += 16) {
    auto* chunk = reinterpret_cast<__m128i*>(start + i);
    _mm_storeu_si128(chunk, UppercaseAscii16(_mm_loadu_si128(chunk)));
  }
  return size;
}
#endif

// Out of line: its many cases take a large stack frame that the usual record does without.
__attribute__((noinline)) std::size_t WriteResult(std::string_view line, const RecordScan& scan,
                                                  SimdPath path, std::string& buffer,
                                                  std::size_t at, std::size_t readablePast) {
#if defined(__SSE2__)
  if (path != SimdPath::Plain && scan.comma[9] != 0 && readablePast >= kScanReadablePast) {
    return WriteResultOfPaddedRecord(line, scan.comma, buffer, at);
  }
  if (path != SimdPath::Plain && scan.comma[9] != 0) {
    const char* const readableEnd = line.data() + line.size() + readablePast;
    return WriteResultOfFullRecord(line, scan.comma, readableEnd, buffer, at);
  }
#else
  (void)readablePast;
#endif
  const Pieces pieces = CutRecord(line, scan);
  const std::size_t size = SizeOf(pieces);
  if (buffer.size() < at + size + kCopySlack) buffer.resize(at + size + kCopySlack);
  if (path == SimdPath::Plain) {
    AssembleUppercase<false>(pieces, line, buffer.data() + at);
  } else {
    AssembleUppercase<true>(pieces, line, buffer.data() + at);
  }
  return size;
}

}  // namespace

std::size_t CountMissingValues(std::string_view line) {
  RecordScan scan;
  ScanRecord(line, static_cast<std::size_t>(-1), scan);
  return scan.markers;
}

std::string ConvertRecord(std::string_view line) {
  RecordScan scan;
  ScanRecord(line, 0, scan);
  const Pieces pieces = CutRecord(line, scan);
  std::string result(SizeOf(pieces), '\0');
  Assemble(pieces, result.data());
  return result;
}

std::size_t WriteResultLine(std::string_view line, std::string& buffer) {
  RecordScan scan;
  const SimdPath path = ScanRecord(line, 0, scan);
  return WriteResult(line, scan, path, buffer, 0, 0);
}

namespace {

// ReshapeRecord for every line but the usual record with readable bytes after it; out of
// line, so that the usual record does without its stack frame.
__attribute__((noinline)) std::size_t ReshapeOtherRecord(std::string_view line, bool always,
                                                         std::string& buffer, std::size_t at,
                                                         std::size_t readablePast) {
  RecordScan scan;
#if defined(__SSE2__)
  if (readablePast >= kScanReadablePast) {
    const SimdPath path = ScanPaddedRecord(line, 2, scan);
    if (scan.markers >= 2 && !always) return kNoResult;
    if (path != SimdPath::Plain && scan.comma[9] != 0) {
      return WriteResultOfPaddedRecord(line, scan.comma, buffer, at);
    }
    return WriteResult(line, scan, path, buffer, at, readablePast);
  }
#endif
  const SimdPath path = ScanRecord(line, 2, scan);
  if (scan.markers >= 2 && !always) return kNoResult;
  return WriteResult(line, scan, path, buffer, at, readablePast);
}

}  // namespace

std::size_t ReshapeRecord(std::string_view line, bool always, std::string& buffer, std::size_t at,
                          std::size_t readablePast) {
  if (readablePast >= kScanReadablePast) {
    if (buffer.size() < at + line.size() + kReshapeSlack) {
      buffer.resize(at + line.size() + kReshapeSlack);
    }
    const std::size_t usual = ReshapeUsualRecord(line, always, buffer.data() + at);
    if (usual != kNotUsual) return usual;
  }
  return ReshapeOtherRecord(line, always, buffer, at, readablePast);
}

}  // namespace brisolt
