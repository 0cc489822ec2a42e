#pragma once

#include <atomic>
#include <cstddef>

#include "conversion/record_scan.h"

namespace brisolt {

// One instruction set's forms of the record scan and of the usual line's reshaping.
struct ScanPath {
  SimdPath path;
  void (*scan)(const char* line, std::size_t size, std::size_t markerLimit, RecordScan& scan);
  void (*scanPadded)(const char* line, std::size_t size, std::size_t markerLimit, RecordScan& scan);
  // The run's work on the usual record line, of 48 bytes or more with its first nine commas
  // in its first 64 and kReadablePastLine readable bytes after it, in one pass: ReshapeRecord's
  // result written at to, which has room for size + kWriteSlack (record_layout.h) bytes;
  // kNoResult where the line holds two markers or more and always is unset; kNotUsual, with
  // nothing written, for any other line or on the plain path.
  std::size_t (*reshapeUsual)(const char* line, std::size_t size, bool always, char* to);
};

// The path in force; null until the first scan makes the choice (record_scan.cpp).
extern std::atomic<const ScanPath*> chosenScanPath;

#if defined(BRISOLT_AVX2_PATH)
// Built in record_scan_avx2.cpp for AVX2; taken only where ProcessorHasAvx2().
extern const ScanPath kAvx2ScanPath;
#endif

}  // namespace brisolt
