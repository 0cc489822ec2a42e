/*
 * Chooses the scan path that every form of the record work is taken from, and holds it for all
 * threads. ScanPathFor maps each SimdPath to its table entry, or to null where the build or the
 * processor lacks it. ChooseScanPath takes the path BRISOLT_SIMD names if it is available, else
 * the last available one. ChooseScanPathNow stores that choice once, and UseSimdPath overwrites
 * it.
 */
#include "conversion/record_scan.h"

#include <cstdlib>
#include <cstring>

#include "conversion/builtins.h"
#include "conversion/record_kernels.h"

namespace brisolt {
namespace {

// The plain path does every line byte by byte.
std::size_t NoUsualRecord(const char*, std::size_t, bool, char*) { return kNotUsual; }

// The plain entry uses ScanBytes for both the unpadded and the padded scan, and NoUsualRecord, so
// every line goes through scan and writeResult.
constexpr ScanPath kPlainScanPath{SimdPath::Plain, ScanBytes, ScanBytes, NoUsualRecord,
                                  WriteResult<Plain>};
#if defined(__SSE2__)
constexpr ScanPath kSse2ScanPath{SimdPath::Sse2, ScanChunks<Sse2, false>, ScanChunks<Sse2, true>,
                                 ReshapeUsual<Sse2>, WriteResult<Sse2>};
#endif

// The one place that knows which paths this build has.
const ScanPath* ScanPathFor(SimdPath path) {
  switch (path) {
    case SimdPath::Plain:
      return &kPlainScanPath;
    case SimdPath::Sse2:
#if defined(__SSE2__)
      return &kSse2ScanPath;
#else
      return nullptr;
#endif
    case SimdPath::Avx2:
#if defined(BRISOLT_AVX2_PATH)
      // The build having the AVX2 kernels is not enough; the processor is asked at run time.
      return ProcessorHasAvx2() ? &kAvx2ScanPath : nullptr;
#else
      return nullptr;
#endif
  }
  // Reached only for a value outside the enum, which gets null like a path that was not built.
  return nullptr;
}

const ScanPath* ChooseScanPath() {
  // A name that matches no path, or names one this build or processor lacks, falls through to the
  // default: BRISOLT_SIMD=avx2 on a processor without AVX2 gives sse2 where SSE2 is built.
  if (const char* wanted = std::getenv("BRISOLT_SIMD")) {
    for (SimdPath path : {SimdPath::Plain, SimdPath::Sse2, SimdPath::Avx2}) {
      if (std::strcmp(wanted, SimdPathName(path)) == 0) {
        if (const ScanPath* chosen = ScanPathFor(path)) return chosen;
      }
    }
  }
  const std::vector<SimdPath> paths = AvailableSimdPaths();
  // Plain is always listed and the list runs plainest first, so back() is the fastest available
  // path and never comes from an empty vector.
  return ScanPathFor(paths.back());
}

}  // namespace

#if defined(BRISOLT_AVX2_PATH)
// The AVX2 table takes its result writer from here, the SSE2 form built in this file, because the
// file built for AVX2 must not grow a std::string.
std::size_t WriteSse2Result(std::string_view line, const RecordScan& scan, std::string& buffer,
                            std::size_t at, std::size_t readablePast) {
  return WriteResult<Sse2>(line, scan, buffer, at, readablePast);
}
#endif

// Chosen on first use; a race there makes the same choice twice.
std::atomic<const ScanPath*> chosenScanPath{nullptr};

const ScanPath& ChooseScanPathNow() {
  const ScanPath* none = nullptr;
  // ChooseScanPath runs on every call that gets here, but only a thread that still finds null
  // stores its choice; a thread whose exchange fails loads the stored choice.
  chosenScanPath.compare_exchange_strong(none, ChooseScanPath());
  return *chosenScanPath.load();
}

std::vector<SimdPath> AvailableSimdPaths() {
  std::vector<SimdPath> paths;
  for (SimdPath path : {SimdPath::Plain, SimdPath::Sse2, SimdPath::Avx2}) {
    if (ScanPathFor(path) != nullptr) paths.push_back(path);
  }
  return paths;
}

SimdPath ActiveSimdPath() { return ActiveScanPath().path; }

bool UseSimdPath(SimdPath path) {
  const ScanPath* chosen = ScanPathFor(path);
  if (chosen == nullptr) return false;
  chosenScanPath.store(chosen);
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
