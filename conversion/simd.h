#pragma once
// The instruction sets of the record work as types: each holds the few moves that differ
// between them, and the scan, the copies and the uppercasing are written once over them.
// Sse2 where the compiler targets it, Avx2 only in the file built for AVX2.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "conversion/ascii_case.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace brisolt {
// Internal to each file that includes it, for the same reason as the builtins' static.
namespace {

// One bit a byte, bit 0 first, for the commas and the N bytes of a chunk.
struct Masks {
  std::uint64_t comma, n;
};

// ASCII uppercasing of eight bytes in a plain register: the bytes a to z are those whose low
// seven bits reach 'a' but not past 'z' and whose top bit is clear; they lose the case bit.
inline std::uint64_t UppercaseAsciiWord(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t low7 = bytes & (0x7f * kOnes);
  const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;
  const std::uint64_t pastZ = low7 + (0x7f - 'z') * kOnes;
  const std::uint64_t lower = fromA & ~pastZ & ~bytes & (0x80 * kOnes);
  return bytes ^ (lower >> 2);
}

template <typename Word>
void CopyWordUppercase(char* to, const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  word = static_cast<Word>(UppercaseAsciiWord(word));
  std::memcpy(to, &word, sizeof word);
}

// The scalar tail of every uppercasing: n bytes copied and uppercased a word at a time, the
// last word over the one before, which uppercasing leaves as it is. Reads and writes only
// those bytes; to may be from.
inline char* CopyUppercaseWords(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) CopyWordUppercase<std::uint64_t>(to + i, from + i);
    CopyWordUppercase<std::uint64_t>(to + n - 8, from + n - 8);
  } else if (n >= 4) {
    CopyWordUppercase<std::uint32_t>(to, from);
    CopyWordUppercase<std::uint32_t>(to + n - 4, from + n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<char>(UppercaseAsciiByte(from[i]));
  }
  return to + n;
}

// No vector instructions: the record scan goes byte by byte.
struct Plain {
  static constexpr std::size_t kVector = 0;
};

#if defined(__SSE2__)
struct Sse2 {
  static constexpr std::size_t kVector = 16;  // bytes uppercased in one move
  static constexpr std::size_t kChunk = 32;   // bytes scanned in one step

  // a to z are the bytes that, moved down by 'a' + 128, fall below -128 + 26 as signed
  // bytes; they lose the case bit.
  static __m128i Uppercase(__m128i chars) {
    const __m128i shifted = _mm_sub_epi8(chars, _mm_set1_epi8(static_cast<char>('a' + 128)));
    const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    return _mm_sub_epi8(chars, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  }
  static void CopyUppercase(char* to, const char* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     Uppercase(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))));
  }
  static void UppercaseChunk(char* at) {
    CopyUppercase(at, at);
    CopyUppercase(at + 16, at + 16);
  }
  static void Move16(char* to, const char* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
  }
  static std::uint64_t MaskOf(__m128i low, __m128i high, char byte) {
    const __m128i wanted = _mm_set1_epi8(byte);
    const auto lowBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, wanted)));
    const auto highBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, wanted)));
    return lowBits | (std::uint64_t{highBits} << 16);
  }
  static Masks LoadCommasAndN(const char* at) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
    return {MaskOf(low, high, ','), MaskOf(low, high, 'N')};
  }
};
#endif

#if defined(__AVX2__)
struct Avx2 {
  static constexpr std::size_t kVector = 32;
  static constexpr std::size_t kChunk = 32;

  // Sse2::Uppercase on thirty-two bytes.
  static __m256i Uppercase(__m256i chars) {
    const __m256i shifted = _mm256_sub_epi8(chars, _mm256_set1_epi8(static_cast<char>('a' + 128)));
    const __m256i lower =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(-128 + 26)), shifted);
    return _mm256_sub_epi8(chars, _mm256_and_si256(lower, _mm256_set1_epi8(0x20)));
  }
  static void CopyUppercase(char* to, const char* from) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        Uppercase(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))));
  }
  static void UppercaseChunk(char* at) { CopyUppercase(at, at); }
  static void Move16(char* to, const char* from) { Sse2::Move16(to, from); }
  static std::uint64_t MaskOf(__m256i chars, char byte) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(chars, _mm256_set1_epi8(byte))));
  }
  static Masks LoadCommasAndN(const char* at) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return {MaskOf(chars, ','), MaskOf(chars, 'N')};
  }
};
#endif

// n bytes copied and uppercased, Isa's vectors where the bytes up to readableEnd hold a whole
// one from the move's start, the scalar tail for the rest. May write up to a vector less one
// byte past the copy.
template <class Isa>
char* CopyUppercase(char* to, const char* from, std::size_t n, const char* readableEnd) {
  std::size_t i = 0;
  if constexpr (Isa::kVector != 0) {
    for (; i < n && static_cast<std::size_t>(readableEnd - (from + i)) >= Isa::kVector;
         i += Isa::kVector) {
      Isa::CopyUppercase(to + i, from + i);
    }
  } else {
    (void)readableEnd;
  }
  if (i < n) CopyUppercaseWords(to + i, from + i, n - i);
  return to + n;
}

// size bytes uppercased in place: Isa's vectors, the last over bytes already done, which
// uppercasing leaves as they are; a short run through the scalar tail.
template <class Isa>
void UppercaseInPlace(char* bytes, std::size_t size) {
  if constexpr (Isa::kVector != 0) {
    if (size >= Isa::kVector) {
      for (std::size_t i = 0; i + Isa::kVector <= size; i += Isa::kVector) {
        Isa::CopyUppercase(bytes + i, bytes + i);
      }
      Isa::CopyUppercase(bytes + size - Isa::kVector, bytes + size - Isa::kVector);
      return;
    }
  }
  CopyUppercaseWords(bytes, bytes, size);
}

// The Isa the compiler targets throughout the library.
#if defined(__SSE2__)
using BaseIsa = Sse2;
#else
using BaseIsa = Plain;
#endif

}  // namespace
}  // namespace brisolt
