#pragma once
// The record scan, the one-pass reshaping of the usual line and the writing of a scanned
// line's result, written once over the instruction set (simd.h) and built for each into the
// table of paths (record_scan_paths.h): the plain and SSE2 forms in record_scan.cpp, the AVX2
// forms in record_scan_avx2.cpp, which is compiled for AVX2.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "conversion/builtins.h"
#include "conversion/record_layout.h"
#include "conversion/record_limits.h"
#include "conversion/record_scan_paths.h"
#include "conversion/simd.h"

namespace brisolt {
// Internal to each file that includes it, for the same reason as the builtins' static.
namespace {

constexpr int kCommasKept = 9;

// The one marker test: the N at byte i of the line starts "N/A".
inline bool MarkerAtN(const char* line, std::size_t size, std::size_t i) {
  return size - i >= 3 && line[i + 1] == '/' && line[i + 2] == 'A';
}

// The markers that start at the N bytes that n marks, bit 0 for byte at.
inline std::size_t MarkersAt(const char* line, std::size_t size, std::size_t at, std::uint64_t n) {
  std::size_t markers = 0;
  for (; n != 0; n &= n - 1) {
    if (MarkerAtN(line, size, at + static_cast<std::size_t>(LowestBit(n)))) ++markers;
  }
  return markers;
}

// The scan byte by byte, for the plain path.
inline void ScanBytes(const char* line, std::size_t size, std::size_t markerLimit,
                      RecordScan& scan) {
  scan = RecordScan{};
  int next = 1;
  for (std::size_t i = 0; i < size; ++i) {
    if (line[i] == ',') {
      if (next <= kCommasKept) {
        scan.comma[next++] = static_cast<std::ptrdiff_t>(i) + 1;
      } else if (scan.markers >= markerLimit) {
        return;
      }
    } else if (line[i] == 'N' && MarkerAtN(line, size, i)) {
      ++scan.markers;
    }
  }
}

// The scan a chunk at a time: the commas and N bytes of each chunk from Isa's masks, a marker
// looked for only at an N, which few chunks hold. The last chunk ends at the line's end,
// over bytes already taken, whose bits drop out; where kPadded says that kReadablePastLine
// bytes after the line may be read, it is loaded where it starts when that reaches no
// further, and its bits past the line drop out. A line shorter than a chunk is copied first.
// Kept out of line: that copy takes a stack frame that the usual line must not pay for.
template <class Isa, bool kPadded>
BRISOLT_NOINLINE void ScanChunks(const char* line, std::size_t size, std::size_t markerLimit,
                                 RecordScan& scan) {
  constexpr std::size_t kChunk = Isa::kChunk;
  static_assert(kReadablePastLine <= kChunk, "a chunk reaches at most this far past");
  int next = 1;
  std::size_t markers = 0;
  for (std::size_t at = 0; at < size; at += kChunk) {
    const std::size_t left = size - at;
    Masks masks;
    if (left >= kChunk) {
      masks = Isa::LoadCommasAndN(line + at);
    } else if (kPadded && left >= kChunk - kReadablePastLine) {
      masks = Isa::LoadCommasAndN(line + at);
      const std::uint64_t inLine = (std::uint64_t{1} << left) - 1;
      masks.comma &= inLine;
      masks.n &= inLine;
    } else if (size >= kChunk) {
      masks = Isa::LoadCommasAndN(line + size - kChunk);
      masks.comma >>= kChunk - left;
      masks.n >>= kChunk - left;
    } else {
      alignas(32) char padded[kChunk] = {};
      std::memcpy(padded, line, size);
      masks = Isa::LoadCommasAndN(padded);
    }
    for (std::uint64_t c = masks.comma; c != 0 && next <= kCommasKept; c &= c - 1) {
      scan.comma[next++] = static_cast<std::ptrdiff_t>(at) + LowestBit(c) + 1;
    }
    if (masks.n != 0) markers += MarkersAt(line, size, at, masks.n);
    if (next > kCommasKept && markers >= markerLimit) break;
  }
  scan.markers = markers;
  scan.comma[0] = 0;
  for (int k = next; k <= kCommasKept; ++k) scan.comma[k] = 0;
}

// The N bytes of line from byte at on, each chunk's taken as the padded scan takes them, for
// the markers of the rest of a line whose commas are found.
template <class Isa>
BRISOLT_NOINLINE std::size_t CountMarkersFrom(const char* line, std::size_t size, std::size_t at) {
  constexpr std::size_t kChunk = Isa::kChunk;
  static_assert(kReadablePastLine <= kChunk, "a chunk reaches at most this far past");
  std::size_t markers = 0;
  for (; at < size; at += kChunk) {
    const std::size_t left = size - at;
    std::uint64_t n;
    if (left >= kChunk - kReadablePastLine) {
      n = Isa::LoadCommasAndN(line + at).n;
      if (left < kChunk) n &= (std::uint64_t{1} << left) - 1;
    } else {
      n = Isa::LoadCommasAndN(line + size - kChunk).n >> (kChunk - left);
    }
    markers += MarkersAt(line, size, at, n);
  }
  return markers;
}

// A ScanPath's reshapeUsual: the nine commas come from one mask of the first 64 bytes, nine set
// bits taken without a test between them, and the padded emitter writes the result.
template <class Isa>
std::size_t ReshapeUsual(const char* line, std::size_t size, bool always, char* to) {
  constexpr std::size_t kChunk = Isa::kChunk;
  constexpr std::size_t kWindow = 2 * kChunk;
  static_assert(kReadablePastLine < kWindow, "a line of the window's size less this is read whole");
  if (size < kWindow - kReadablePastLine) return kNotUsual;
  const Masks low = Isa::LoadCommasAndN(line);
  const Masks high = Isa::LoadCommasAndN(line + kChunk);
  std::uint64_t commas = low.comma | (high.comma << kChunk);
  std::uint64_t n = low.n | (high.n << kChunk);
  if (size < kWindow) {
    const std::uint64_t inLine = (std::uint64_t{1} << size) - 1;
    commas &= inLine;
    n &= inLine;
  }
  if (CountBits(commas) < kCommasKept) return kNotUsual;

  // Markers in the window, then in the rest of the line, from one chunk that ends where the
  // line ends where that reaches.
  std::size_t markers = n != 0 ? MarkersAt(line, size, 0, n) : 0;
  if (size > kWindow + kChunk) {
    markers += CountMarkersFrom<Isa>(line, size, kWindow);
  } else if (size > kWindow) {
    const std::uint64_t rest =
        Isa::LoadCommasAndN(line + size - kChunk).n >> (kWindow + kChunk - size);
    if (rest != 0) markers += MarkersAt(line, size, kWindow, rest);
  }
  if (markers >= 2 && !always) return kNoResult;

  std::ptrdiff_t c[kCommasKept + 1];
  c[0] = 0;
  for (int k = 1; k <= kCommasKept; ++k) {
    c[k] = static_cast<std::ptrdiff_t>(LowestBit(commas)) + 1;
    commas &= commas - 1;
  }
  const Layout<true> layout = LayoutOf<true>(std::string_view(line, size), c);
  EmitPaddedResult<Isa>(layout, line, to, to + size + kWriteSlack);
  return layout.size;
}

// A ScanPath's writeResult: the result of a line whose scan is done, uppercased as it is
// copied, with Isa's moves where they fit. Out of line: its many cases take a large stack
// frame that the usual record does without.
template <class Isa>
BRISOLT_NOINLINE std::size_t WriteResult(std::string_view line, const RecordScan& scan,
                                         std::string& buffer, std::size_t at,
                                         std::size_t readablePast) {
  static_assert(kWriteSlack >= Isa::kVector, "a vector copy writes up to one vector past");
  const char* const readableEnd = line.data() + line.size() + readablePast;
  const auto room = [&buffer, at](std::size_t size) {
    if (buffer.size() < at + size + kWriteSlack) buffer.resize(at + size + kWriteSlack);
    return buffer.data() + at;
  };
  if constexpr (Isa::kVector != 0) {
    if (scan.comma[9] != 0) {
      const Layout<true> layout = LayoutOf<true>(line, scan.comma);
      char* const to = room(layout.size);
      if (readablePast >= kReadablePastLine) {
        EmitPaddedResult<Isa>(layout, line.data(), to, to + layout.size + kWriteSlack);
      } else {
        EmitResult(layout, line.data(), to,
                   [readableEnd](char* into, const char* from, std::size_t n) {
                     return CopyUppercase<Isa>(into, from, n, readableEnd);
                   });
      }
      return layout.size;
    }
  }
  const Layout<false> layout = LayoutOf<false>(line, scan.comma);
  EmitResult(layout, line.data(), room(layout.size),
             [readableEnd](char* into, const char* from, std::size_t n) {
               return CopyUppercase<Isa>(into, from, n, readableEnd);
             });
  return layout.size;
}

}  // namespace
}  // namespace brisolt
