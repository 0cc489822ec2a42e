#include "conversion/io_error.h"

#include <cstdio>
#include <cstring>

namespace brisolt {

std::string IoErrorMessage(std::string_view action, std::string_view name, int error) {
  std::string message = "Cannot ";
  message.append(action).append(" \"").append(name).append("\": ").append(std::strerror(error));
  return message;
}

namespace {

// "1.2 GB": sizes in messages, in decimal units with one decimal.
std::string ShownSize(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB"};
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  double size = static_cast<double>(bytes) / 1000;
  int unit = 0;
  while (size >= 999.95 && unit < 3) {
    size /= 1000;
    ++unit;
  }
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.1f %s", size, kUnits[unit]);
  return shown;
}

}  // namespace

std::string LineTooLongMessage(std::string_view name, std::uint64_t size) {
  std::string message = "Cannot read \"";
  message.append(name).append("\": a line of ").append(ShownSize(size));
  return message.append(" does not fit in memory");
}

void ThrowIoError(std::string_view action, std::string_view name, int error) {
  throw ConversionError(IoErrorMessage(action, name, error));
}

}  // namespace brisolt
