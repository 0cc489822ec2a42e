#pragma once
// The few compiler builtins the record work uses, each with a portable form for a compiler
// that lacks it.

#include <cstdint>

// Keeps a function out of its callers, where its stack frame would weigh on the usual line.
#if defined(__GNUC__) || defined(__clang__)
#define BRISOLT_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define BRISOLT_NOINLINE __declspec(noinline)
#else
#define BRISOLT_NOINLINE
#endif

namespace brisolt {

// Static: each file builds its own copy for its own instruction set, so that the one built
// for AVX2 never stands in for another file's.

// How many bits of bits are set.
static inline int CountBits(std::uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_popcountll(bits);
#else
  int count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
#endif
}

// The index of the lowest set bit; bits is not 0.
static inline int LowestBit(std::uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_ctzll(bits);
#else
  int index = 0;
  for (; (bits & 1) == 0; bits >>= 1) ++index;
  return index;
#endif
}

// Whether the processor runs the AVX2 build of the record work (with BMI and POPCNT, which
// that build also uses).
static inline bool ProcessorHasAvx2() {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

}  // namespace brisolt
