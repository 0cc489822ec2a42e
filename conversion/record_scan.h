#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace brisolt {

// What one pass over a record line finds: where its first nine commas stand and how many
// markers "N/A" it holds.
struct RecordScan {
  // comma[k] is the 1-based position of comma k, for k from 1 to 9; 0 where the line has
  // fewer commas. comma[0] stays 0.
  std::ptrdiff_t comma[10];
  // The markers counted; the pass may stop once it has the commas and this many markers.
  std::size_t markers;
};

enum class SimdPath : int;

// One pass over line. With markerLimit, counting may stop at that many markers once the nine
// commas are found; pass a limit the line cannot reach for the full count. Returns the path
// that took it, for the work that follows on the same line.
SimdPath ScanRecord(std::string_view line, std::size_t markerLimit, RecordScan& scan);

// ScanRecord for a line after which kReadablePastLine (record.h) bytes may be read: the same
// findings in fewer steps.
SimdPath ScanPaddedRecord(std::string_view line, std::size_t markerLimit, RecordScan& scan);

// What the usual record line's one-pass reshaping (record_scan_paths.h) returns for any other
// line, with nothing written.
constexpr std::size_t kNotUsual = static_cast<std::size_t>(-2);

// How the record work is done: byte by byte, or many bytes at a time with the processor's
// vector instructions. The fastest path that the processor has is taken, unless the
// environment variable BRISOLT_SIMD names another one (plain, sse2, avx2) that it has.
enum class SimdPath : int { Plain, Sse2, Avx2 };

// The paths this build can take on this processor, plainest first.
std::vector<SimdPath> AvailableSimdPaths();
SimdPath ActiveSimdPath();
// Takes path from now on, for every thread; false, and nothing changes, where the processor
// or the build does not have it.
bool UseSimdPath(SimdPath path);
const char* SimdPathName(SimdPath path);

}  // namespace brisolt
