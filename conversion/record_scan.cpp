#include "conversion/record_scan.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "conversion/record.h"
#include "conversion/uppercase16.h"

#if defined(__x86_64__) && defined(__SSE2__)
#define BRISOLT_HAS_X86_VECTORS 1
#include <immintrin.h>
#endif

namespace brisolt {
namespace {

constexpr int kCommasKept = 9;

// One bit a byte, bit 0 first, for the bytes a record's scan looks for; no bit past the line.
struct Masks {
  std::uint64_t comma, n, slash, a;

  void DropFirst(unsigned bytes) {
    comma >>= bytes;
    n >>= bytes;
    slash >>= bytes;
    a >>= bytes;
  }
};

// Takes the masks of chunk after chunk. A marker is counted at its A, so that one split
// across two chunks is seen from the later one through the two bytes kept from the earlier.
template <unsigned kWidth>
class ChunkTaker {
 public:
  explicit ChunkTaker(RecordScan& scan) : scan_(scan) {}
  ~ChunkTaker() {
    scan_.markers = markers_;
    for (int k = next_; k <= kCommasKept; ++k) scan_.comma[k] = 0;
  }
  ChunkTaker(const ChunkTaker&) = delete;
  ChunkTaker& operator=(const ChunkTaker&) = delete;

  void Take(const Masks& masks, std::size_t at) {
    const std::uint64_t ends = masks.a & ((masks.slash << 1) | (lastSlash_ >> (kWidth - 1))) &
                               ((masks.n << 2) | (lastN_ >> (kWidth - 2)));
    if (ends != 0) markers_ += static_cast<std::size_t>(__builtin_popcountll(ends));
    for (std::uint64_t c = masks.comma; c != 0 && next_ <= kCommasKept; c &= c - 1) {
      scan_.comma[next_++] = static_cast<std::ptrdiff_t>(at) + __builtin_ctzll(c) + 1;
    }
    lastN_ = masks.n;
    lastSlash_ = masks.slash;
  }

  // Whether a marker can end in a chunk whose N bytes n marks, or start there: without an N
  // here or at the end of the chunk before, its slashes and A bytes need not be looked at.
  bool MayHoldMarker(std::uint64_t n) const { return (n | (lastN_ >> (kWidth - 2))) != 0; }

  bool Done(std::size_t markerLimit) const {
    return next_ > kCommasKept && markers_ >= markerLimit;
  }

 private:
  RecordScan& scan_;
  int next_ = 1;
  std::size_t markers_ = 0;
  std::uint64_t lastN_ = 0, lastSlash_ = 0;
};

void ScanPlain(const char* line, std::size_t size, std::size_t markerLimit, RecordScan& scan) {
  scan = RecordScan{};
  int next = 1;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = line[i];
    if (c == ',') {
      if (next <= kCommasKept) {
        scan.comma[next++] = static_cast<std::ptrdiff_t>(i) + 1;
      } else if (scan.markers >= markerLimit) {
        return;
      }
    } else if (c == 'N' && size - i >= 3 && line[i + 1] == '/' && line[i + 2] == 'A') {
      ++scan.markers;
    }
  }
}

#if defined(BRISOLT_HAS_X86_VECTORS)

namespace sse2 {

constexpr unsigned kChunk = 32;

std::uint64_t MaskOf(__m128i low, __m128i high, char byte) {
  const __m128i wanted = _mm_set1_epi8(byte);
  const auto lowBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, wanted)));
  const auto highBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, wanted)));
  return lowBits | (std::uint64_t{highBits} << 16);
}

Masks LoadCommasAndN(const char* at) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
  return {MaskOf(low, high, ','), MaskOf(low, high, 'N'), 0, 0};
}

void LoadSlashesAndA(const char* at, Masks& masks) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
  masks.slash = MaskOf(low, high, '/');
  masks.a = MaskOf(low, high, 'A');
}

inline void Move16(char* to, const char* from) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

inline void Uppercase16(char* at) {
  auto* chunk = reinterpret_cast<__m128i*>(at);
  _mm_storeu_si128(chunk, UppercaseAscii16(_mm_loadu_si128(chunk)));
}

inline void UppercaseChunk(char* at) {
  Uppercase16(at);
  Uppercase16(at + 16);
}

#include "conversion/record_scan_pieces.inc"
// After the pieces, which the chunks use.
#include "conversion/record_scan_chunks.inc"

}  // namespace sse2

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,popcnt")
#endif
namespace avx2 {

constexpr unsigned kChunk = 32;

std::uint64_t MaskOf(__m256i chars, char byte) {
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(chars, _mm256_set1_epi8(byte))));
}

Masks LoadCommasAndN(const char* at) {
  const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return {MaskOf(chars, ','), MaskOf(chars, 'N'), 0, 0};
}

void LoadSlashesAndA(const char* at, Masks& masks) {
  const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  masks.slash = MaskOf(chars, '/');
  masks.a = MaskOf(chars, 'A');
}

inline void Move16(char* to, const char* from) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

inline void UppercaseChunk(char* at) {
  const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i shifted = _mm256_sub_epi8(chars, _mm256_set1_epi8(static_cast<char>('a' + 128)));
  const __m256i lower = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(-128 + 26)), shifted);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at),
                      _mm256_sub_epi8(chars, _mm256_and_si256(lower, _mm256_set1_epi8(0x20))));
}

#include "conversion/record_scan_pieces.inc"
// After the pieces, which the chunks use.
#include "conversion/record_scan_chunks.inc"

}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // BRISOLT_HAS_X86_VECTORS

struct Kernels {
  SimdPath path;
  void (*scan)(const char*, std::size_t, std::size_t, RecordScan&);
  void (*scanPadded)(const char*, std::size_t, std::size_t, RecordScan&);
  std::size_t (*reshapeUsual)(const char*, std::size_t, bool, char*);
};

// The plain path does every line byte by byte.
std::size_t NoUsualRecord(const char*, std::size_t, bool, char*) { return kNotUsual; }

constexpr Kernels kPlain{SimdPath::Plain, ScanPlain, ScanPlain, NoUsualRecord};
#if defined(BRISOLT_HAS_X86_VECTORS)
constexpr Kernels kSse2{SimdPath::Sse2, sse2::ScanChunks, sse2::ScanPadded, sse2::ReshapeUsual};
constexpr Kernels kAvx2{SimdPath::Avx2, avx2::ScanChunks, avx2::ScanPadded, avx2::ReshapeUsual};
#endif

const Kernels* KernelsFor(SimdPath path) {
  switch (path) {
    case SimdPath::Plain:
      return &kPlain;
#if defined(BRISOLT_HAS_X86_VECTORS)
    case SimdPath::Sse2:
      return &kSse2;
    case SimdPath::Avx2:
      return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
#else
    default:
      return nullptr;
#endif
  }
  return nullptr;
}

const Kernels* ChooseKernels() {
  if (const char* wanted = std::getenv("BRISOLT_SIMD")) {
    for (SimdPath path : {SimdPath::Plain, SimdPath::Sse2, SimdPath::Avx2}) {
      if (std::strcmp(wanted, SimdPathName(path)) == 0) {
        if (const Kernels* kernels = KernelsFor(path)) return kernels;
      }
    }
  }
  const std::vector<SimdPath> paths = AvailableSimdPaths();
  return KernelsFor(paths.back());
}

// Chosen on first use; a race there makes the same choice twice.
std::atomic<const Kernels*> chosenKernels{nullptr};

std::atomic<const Kernels*>& ActiveKernels() {
  if (chosenKernels.load(std::memory_order_relaxed) == nullptr) {
    const Kernels* chosen = ChooseKernels();
    const Kernels* none = nullptr;
    chosenKernels.compare_exchange_strong(none, chosen);
  }
  return chosenKernels;
}

}  // namespace

SimdPath ScanRecord(std::string_view line, std::size_t markerLimit, RecordScan& scan) {
  scan.comma[0] = 0;
  const Kernels* kernels = ActiveKernels().load(std::memory_order_relaxed);
  kernels->scan(line.data(), line.size(), markerLimit, scan);
  return kernels->path;
}

SimdPath ScanPaddedRecord(std::string_view line, std::size_t markerLimit, RecordScan& scan) {
  scan.comma[0] = 0;
  const Kernels* kernels = ActiveKernels().load(std::memory_order_relaxed);
  kernels->scanPadded(line.data(), line.size(), markerLimit, scan);
  return kernels->path;
}

std::size_t ReshapeUsualRecord(std::string_view line, bool always, char* to) {
  const Kernels* kernels = chosenKernels.load(std::memory_order_relaxed);
  if (kernels == nullptr) kernels = ActiveKernels().load(std::memory_order_relaxed);
  return kernels->reshapeUsual(line.data(), line.size(), always, to);
}

std::vector<SimdPath> AvailableSimdPaths() {
  std::vector<SimdPath> paths;
  for (SimdPath path : {SimdPath::Plain, SimdPath::Sse2, SimdPath::Avx2}) {
    if (KernelsFor(path) != nullptr) paths.push_back(path);
  }
  return paths;
}

SimdPath ActiveSimdPath() { return ActiveKernels().load()->path; }

bool UseSimdPath(SimdPath path) {
  const Kernels* kernels = KernelsFor(path);
  if (kernels == nullptr) return false;
  ActiveKernels().store(kernels);
  return true;
}

const char* SimdPathName(SimdPath path) {
  switch (path) {
    case SimdPath::Plain:
      return "plain";
    case SimdPath::Sse2:
      return "sse2";
    case SimdPath::Avx2:
      return "avx2";
  }
  return "";
}

}  // namespace brisolt
