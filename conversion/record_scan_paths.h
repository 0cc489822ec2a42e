#pragma once
// The forms of the record work that each instruction set builds, as one table entry a path:
// the callers choose a path only through this table (record_scan.h), never by #if.

#include <cstddef>
#include <string>
#include <string_view>

namespace brisolt {

// What one pass over a record line finds: where its first nine commas stand and how many
// markers "N/A" it holds.
struct RecordScan {
  // comma[k] is the 1-based position of comma k, for k from 1 to 9; 0 where the line has
  // fewer commas. comma[0] is 0.
  std::ptrdiff_t comma[10];
  // The markers counted; the pass may stop once it has the commas and this many markers.
  std::size_t markers;
};

// How the record work is done: byte by byte, or many bytes at a time with the processor's
// vector instructions.
enum class SimdPath : int { Plain, Sse2, Avx2 };

// One instruction set's forms of the record scan, of the usual line's reshaping and of the
// writing of a scanned line's result.
struct ScanPath {
  SimdPath path;
  // One pass over the line. Counting may stop at markerLimit markers once the nine commas are
  // found; a limit the line cannot reach gives the full count.
  void (*scan)(const char* line, std::size_t size, std::size_t markerLimit, RecordScan& scan);
  // The same for a line after which kReadablePastLine (record_limits.h) bytes may be read.
  void (*scanPadded)(const char* line, std::size_t size, std::size_t markerLimit, RecordScan& scan);
  // The run's work on the usual record line, of 48 bytes or more with its first nine commas
  // in its first 64 and kReadablePastLine readable bytes after it, in one pass: the result
  // written at to, which has room for size + kWriteSlack bytes; kNoResult where the line
  // holds two markers or more and always is unset; kNotUsual, with nothing written, for any
  // other line or on the plain path.
  std::size_t (*reshapeUsual)(const char* line, std::size_t size, bool always, char* to);
  // The uppercased result of a scanned line, written from buffer[at] on; buffer grows to hold
  // it and kWriteSlack bytes more. readablePast bytes after the line may be read.
  std::size_t (*writeResult)(std::string_view line, const RecordScan& scan, std::string& buffer,
                             std::size_t at, std::size_t readablePast);
};

#if defined(BRISOLT_AVX2_PATH)
// Built in record_scan_avx2.cpp for AVX2; taken only where ProcessorHasAvx2().
extern const ScanPath kAvx2ScanPath;
// The writing of a scanned line's result on the SSE2 path (record_scan.cpp), which the AVX2
// path shares: it grows a std::string, which the file built for AVX2 must not build.
std::size_t WriteSse2Result(std::string_view line, const RecordScan& scan, std::string& buffer,
                            std::size_t at, std::size_t readablePast);
#endif

}  // namespace brisolt
