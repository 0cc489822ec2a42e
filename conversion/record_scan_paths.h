#pragma once

#include <cstddef>

#include "conversion/record_scan.h"

namespace brisolt {

// One instruction set's forms of the record scan and of the usual line's reshaping.
struct ScanPath {
  SimdPath path;
  void (*scan)(const char* line, std::size_t size, std::size_t markerLimit, RecordScan& scan);
  void (*scanPadded)(const char* line, std::size_t size, std::size_t markerLimit, RecordScan& scan);
  std::size_t (*reshapeUsual)(const char* line, std::size_t size, bool always, char* to);
};

#if defined(BRISOLT_AVX2_PATH)
// Built in record_scan_avx2.cpp for AVX2; taken only where ProcessorHasAvx2().
extern const ScanPath kAvx2ScanPath;
#endif

}  // namespace brisolt
