#include "conversion/record.h"

#include "conversion/builtins.h"
#include "conversion/record_layout.h"
#include "conversion/record_scan.h"
#include "conversion/record_scan_paths.h"
#include "conversion/simd.h"

namespace brisolt {
namespace {

// Room in buffer for a result of size bytes at at, and the slack the emitter writes over.
char* Room(std::string& buffer, std::size_t at, std::size_t size) {
  if (buffer.size() < at + size + kWriteSlack) buffer.resize(at + size + kWriteSlack);
  return buffer.data() + at;
}

// The result of a line whose scan is done, uppercased as it is copied. Out of line: its many
// cases take a large stack frame that the usual record does without.
BRISOLT_NOINLINE std::size_t WriteResult(std::string_view line, const RecordScan& scan,
                                         SimdPath path, std::string& buffer, std::size_t at,
                                         std::size_t readablePast) {
  const char* const readableEnd = line.data() + line.size() + readablePast;
#if defined(__SSE2__)
  if (path != SimdPath::Plain && scan.comma[9] != 0) {
    const Layout<true> layout = LayoutOf<true>(line, scan.comma);
    char* const to = Room(buffer, at, layout.size);
    if (readablePast >= kReadablePastLine) {
      EmitPaddedResult<BaseIsa>(layout, line.data(), to, to + layout.size + kWriteSlack);
    } else {
      EmitResult(layout, line.data(), to,
                 [readableEnd](char* into, const char* from, std::size_t n) {
                   return CopyUppercase<BaseIsa>(into, from, n, readableEnd);
                 });
    }
    return layout.size;
  }
#endif
  const Layout<false> layout = LayoutOf<false>(line, scan.comma);
  char* const to = Room(buffer, at, layout.size);
  if (path == SimdPath::Plain) {
    EmitResult(layout, line.data(), to, [readableEnd](char* into, const char* from, std::size_t n) {
      return CopyUppercase<Plain>(into, from, n, readableEnd);
    });
  } else {
    EmitResult(layout, line.data(), to, [readableEnd](char* into, const char* from, std::size_t n) {
      return CopyUppercase<BaseIsa>(into, from, n, readableEnd);
    });
  }
  return layout.size;
}

// ReshapeRecord for every line but the usual record with readable bytes after it; out of
// line, so that the usual record does without its stack frame.
BRISOLT_NOINLINE std::size_t ReshapeOtherRecord(std::string_view line, bool always,
                                                std::string& buffer, std::size_t at,
                                                std::size_t readablePast) {
  RecordScan scan;
  const SimdPath path = readablePast >= kReadablePastLine ? ScanPaddedRecord(line, 2, scan)
                                                          : ScanRecord(line, 2, scan);
  if (scan.markers >= 2 && !always) return kNoResult;
  return WriteResult(line, scan, path, buffer, at, readablePast);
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
  const Layout<false> layout = LayoutOf<false>(line, scan.comma);
  std::string result(layout.size, '\0');
  EmitResult(layout, line.data(), result.data(), CopyWords);
  return result;
}

std::size_t WriteResultLine(std::string_view line, std::string& buffer) {
  RecordScan scan;
  const SimdPath path = ScanRecord(line, 0, scan);
  return WriteResult(line, scan, path, buffer, 0, 0);
}

std::size_t ReshapeRecord(std::string_view line, bool always, std::string& buffer, std::size_t at,
                          std::size_t readablePast) {
  // The usual record in one pass, once the first scan has chosen the path.
  const ScanPath* const active = chosenScanPath.load(std::memory_order_relaxed);
  if (readablePast >= kReadablePastLine && active != nullptr) {
    const std::size_t usual =
        active->reshapeUsual(line.data(), line.size(), always, Room(buffer, at, line.size()));
    if (usual != kNotUsual) return usual;
  }
  return ReshapeOtherRecord(line, always, buffer, at, readablePast);
}

}  // namespace brisolt
