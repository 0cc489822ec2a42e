/*
 * Converts one comma-separated record line into its result line. Each entry point runs the active
 * scan path's scan over the line, then lays out and emits the result. ReshapeRecord first tries
 * the one-pass reshaping of the usual line when readable bytes follow it, and falls back to a full
 * scan and write otherwise.
 */
#include "conversion/record.h"

#include "conversion/builtins.h"
#include "conversion/record_layout.h"
#include "conversion/record_scan.h"

namespace brisolt {
namespace {

// ReshapeRecord for every line but the usual record with readable bytes after it; out of
// line, so that the usual record does without its stack frame.
BRISOLT_NOINLINE std::size_t ReshapeOtherRecord(std::string_view line, bool always,
                                                std::string& buffer, std::size_t at,
                                                std::size_t readablePast) {
  const ScanPath& path = ActiveScanPath();
  RecordScan scan;
  (readablePast >= kReadablePastLine ? path.scanPadded : path.scan)(line.data(), line.size(), 2,
                                                                    scan);
  // The scan was given 2 as its marker limit, so it may stop counting at two. Two or more markers
  // mean no result unless always is set.
  if (scan.markers >= 2 && !always) return kNoResult;
  return path.writeResult(line, scan, buffer, at, readablePast);
}

}  // namespace

std::size_t CountMissingValues(std::string_view line) {
  RecordScan scan;
  // A marker limit of the largest size_t never stops the scan early, so every marker is counted.
  ActiveScanPath().scan(line.data(), line.size(), static_cast<std::size_t>(-1), scan);
  return scan.markers;
}

std::string ConvertRecord(std::string_view line) {
  RecordScan scan;
  // A marker limit of zero lets the scan stop once the commas are found, since markers do not
  // change this result.
  ActiveScanPath().scan(line.data(), line.size(), 0, scan);
  const Layout<false> layout = LayoutOf<false>(line, scan.comma);
  std::string result(layout.size, '\0');
  EmitResult(layout, line.data(), result.data(), CopyWords);
  return result;
}

std::size_t WriteResultLine(std::string_view line, std::string& buffer) {
  const ScanPath& path = ActiveScanPath();
  RecordScan scan;
  path.scan(line.data(), line.size(), 0, scan);
  return path.writeResult(line, scan, buffer, 0, 0);
}

std::size_t ReshapeRecord(std::string_view line, bool always, std::string& buffer, std::size_t at,
                          std::size_t readablePast) {
  static_assert(kNotUsual != kNoResult, "a line that is not usual is told from one without result");
  // The usual record in one pass.
  if (readablePast >= kReadablePastLine) {
    const ScanPath& path = ActiveScanPath();
    // The one-pass path is given room for the line's size plus kWriteSlack from at, which is its
    // padded emitter's write limit.
    if (buffer.size() < at + line.size() + kWriteSlack) {
      buffer.resize(at + line.size() + kWriteSlack);
    }
    const std::size_t usual =
        path.reshapeUsual(line.data(), line.size(), always, buffer.data() + at);
    // kNotUsual means nothing was written, so the fallback starts afresh; kNoResult is returned as
    // it is.
    if (usual != kNotUsual) return usual;
  }
  return ReshapeOtherRecord(line, always, buffer, at, readablePast);
}

}  // namespace brisolt
