#pragma once
// The path the record work takes: the fastest that the processor has, unless the environment
// variable BRISOLT_SIMD names another one (plain, sse2, avx2) that it has.

#include <atomic>
#include <vector>

#include "conversion/record_scan_paths.h"

namespace brisolt {

// The path in force; null until the first use makes the choice (ChooseScanPathNow).
extern std::atomic<const ScanPath*> chosenScanPath;
const ScanPath& ChooseScanPathNow();

// The path in force, chosen on first use; every form of the record work is taken from it.
// Inline, so that the usual line pays one load for it.
inline const ScanPath& ActiveScanPath() {
  const ScanPath* const chosen = chosenScanPath.load(std::memory_order_relaxed);
  return chosen != nullptr ? *chosen : ChooseScanPathNow();
}

// The paths this build can take on this processor, plainest first.
std::vector<SimdPath> AvailableSimdPaths();
SimdPath ActiveSimdPath();
// Takes path from now on, for every thread; false, and nothing changes, where the processor
// or the build does not have it.
bool UseSimdPath(SimdPath path);
const char* SimdPathName(SimdPath path);

}  // namespace brisolt
