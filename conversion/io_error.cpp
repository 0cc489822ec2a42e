/*
 * Builds the ConversionError messages for failed file operations, for lines too long for memory
 * and for lack of memory; the ThrowIoError forms throw those same errors.
 */
#include "conversion/io_error.h"

#include <cstdio>

namespace brisolt {

ConversionError IoError(std::string_view action, std::string_view name, const OsError& error) {
  return ConversionError({"Cannot " + std::string(action) + " ", Named{name}, ": " + error.Text()});
}

// The errno value goes through OsError::FromCode, so both forms word the message the same way.
ConversionError IoError(std::string_view action, std::string_view name, int error) {
  return IoError(action, name, OsError::FromCode(error));
}

namespace {

// "1.2 GB": sizes in messages, in decimal units with one decimal.
std::string ShownSize(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB"};
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  double size = static_cast<double>(bytes) / 1000;
  int unit = 0;
  // The 999.95 threshold stops a value that would round up to "1000.0": 999,950 bytes gives 999.95
  // kB, so it moves on and prints "1.0 MB". Sizes past the terabyte stay in TB.
  while (size >= 999.95 && unit < 3) {
    size /= 1000;
    ++unit;
  }
  // Even the largest 64-bit size is about 18,446,744.1 TB, so 32 bytes hold the text.
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.1f %s", size, kUnits[unit]);
  return shown;
}

}  // namespace

ConversionError LineTooLong(std::string_view name, std::uint64_t size) {
  return ConversionError(
      {"Cannot read ", Named{name}, ": a line of " + ShownSize(size) + " does not fit in memory"});
}

ConversionError NotEnoughMemory(std::string_view name) {
  return ConversionError({"Not enough memory to convert ", Named{name}});
}

void ThrowIoError(std::string_view action, std::string_view name, const OsError& error) {
  throw IoError(action, name, error);
}

void ThrowIoError(std::string_view action, std::string_view name, int error) {
  throw IoError(action, name, error);
}

}  // namespace brisolt
