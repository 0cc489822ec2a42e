#pragma once
// The result of a record line laid out once from its comma table, and the one emitter that
// writes it, parameterised by how it copies the pieces of the line.

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "conversion/record_limits.h"
#include "conversion/simd.h"
#include "conversion/text.h"

namespace brisolt {
// Internal to each file that includes it, for the same reason as the builtins' static.
namespace {

// A piece of the line: its 0-based start and its size.
struct Piece {
  std::ptrdiff_t at, size;
};

// The seven pieces of a result and its size. kNineCommas: the line has nine commas, so that
// every piece lies inside it and fields 7 to 9 stand together with the commas between them.
template <bool kNineCommas>
struct Layout {
  Piece f1, f4, f7, f8, f9, f3, f10;
  Piece f789;    // with nine commas: fields 7 to 9 and the two commas between them
  bool missing;  // field 10 is exactly the marker and comes out as "0"
  std::size_t size;
};

// A piece as the substring rule cuts it. With nine commas a whole field never comes out below
// zero; fields 1 and 4, which lose their outer characters, may.
template <bool kNineCommas, bool kLosesOuter>
Piece Cut(std::string_view line, std::ptrdiff_t start, std::ptrdiff_t count) {
  if constexpr (kNineCommas) {
    if constexpr (kLosesOuter) return {start - 1, count > 0 ? count : 0};
    return {start - 1, count};
  } else {
    const std::string_view piece = Substring(line, start, count);
    if (piece.empty()) return {0, 0};
    return {piece.data() - line.data(), static_cast<std::ptrdiff_t>(piece.size())};
  }
}

// c[k] is the 1-based position of comma k, 0 where the line has fewer.
template <bool kNineCommas>
Layout<kNineCommas> LayoutOf(std::string_view line, const std::ptrdiff_t* c) {
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  Layout<kNineCommas> l;
  l.f1 = Cut<kNineCommas, true>(line, 2, c[1] - 3);
  l.f4 = Cut<kNineCommas, true>(line, c[3] + 2, c[4] - c[3] - 3);
  l.f7 = Cut<kNineCommas, false>(line, c[6] + 1, c[7] - c[6] - 1);
  l.f8 = Cut<kNineCommas, false>(line, c[7] + 1, c[8] - c[7] - 1);
  l.f9 = Cut<kNineCommas, false>(line, c[8] + 1, c[9] - c[8] - 1);
  l.f3 = Cut<kNineCommas, false>(line, c[2] + 1, c[3] - c[2] - 1);
  l.f10 = Cut<kNineCommas, false>(line, c[9] + 1, length - c[9]);
  const char* const f10 = line.data() + l.f10.at;
  l.missing = l.f10.size == 3 && f10[0] == 'N' && f10[1] == '/' && f10[2] == 'A';
  std::ptrdiff_t f7To9 = l.f7.size + l.f8.size + l.f9.size + 2;
  if constexpr (kNineCommas) {
    l.f789 = Cut<true, false>(line, c[6] + 1, c[9] - c[6] - 1);
    f7To9 = l.f789.size;
  }
  l.size = static_cast<std::size_t>(l.f1.size + l.f4.size + f7To9 + l.f3.size +
                                    (l.missing ? 1 : l.f10.size) + 6);
  return l;
}

// The result's order: field 1, D, fields 4, 7, 8, 9, 3 and 10. copy(to, from, n) puts n bytes
// of the line at to and returns to + n; it may write past that, into what comes next.
template <bool kNineCommas, class Copy>
void EmitResult(const Layout<kNineCommas>& l, const char* line, char* to, Copy&& copy) {
  const auto put = [line, &copy](char* at, const Piece& piece) {
    return copy(at, line + piece.at, static_cast<std::size_t>(piece.size));
  };
  to = put(to, l.f1);
  std::memcpy(to, ",D,", 3);
  to = put(to + 3, l.f4);
  *to++ = ',';
  if constexpr (kNineCommas) {
    to = put(to, l.f789);
  } else {
    to = put(to, l.f7);
    *to++ = ',';
    to = put(to, l.f8);
    *to++ = ',';
    to = put(to, l.f9);
  }
  *to++ = ',';
  to = put(to, l.f3);
  *to++ = ',';
  if (l.missing) {
    *to = '0';
  } else {
    put(to, l.f10);
  }
}

// Fields are short: copying them with a few word moves beats a call to memcpy. Writes only
// the copy.
inline char* CopyWords(char* to, const char* from, std::size_t n) {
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

// A piece copied sixteen bytes at a time, the first move whatever its size: the line has
// kReadablePastLine bytes after it that may be read. Writes up to fifteen bytes past the copy,
// sixteen for an empty piece; limit is the end of the room, for the debug build to check.
template <class Isa>
struct PaddedCopy {
  static_assert(kReadablePastLine >= 16, "the first move reads sixteen bytes of a piece");
  static_assert(kWriteSlack >= 16, "a piece's last move writes up to sixteen bytes past it");
  char* limit;

  char* operator()(char* to, const char* from, std::size_t size) const {
    const auto n = static_cast<std::ptrdiff_t>(size);
    assert(to + (n > 16 ? (n + 15) / 16 * 16 : 16) <= limit);
    Isa::Move16(to, from);
    if (n > 16) {
      Isa::Move16(to + 16, from + 16);
      for (std::ptrdiff_t i = 32; i < n; i += 16) Isa::Move16(to + i, from + i);
    }
    return to + n;
  }
};

// The padded line's result: its pieces copied as they are, without a test of how far the line
// goes, and uppercased once as a whole, a chunk at a time over the slack too. to has room for
// kWriteSlack bytes past the result.
template <class Isa>
void EmitPaddedResult(const Layout<true>& l, const char* line, char* to, char* limit) {
  static_assert(kWriteSlack >= Isa::kChunk,
                "the uppercasing goes a chunk at a time past the result");
  EmitResult(l, line, to, PaddedCopy<Isa>{limit});
  assert(to + (l.size + Isa::kChunk - 1) / Isa::kChunk * Isa::kChunk <= limit);
  for (std::size_t i = 0; i < l.size; i += Isa::kChunk) Isa::UppercaseChunk(to + i);
}

}  // namespace
}  // namespace brisolt
