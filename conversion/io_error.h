#pragma once

#include <cstdint>
#include <string_view>

#include "conversion/conversion_error.h"
#include "conversion/os_error.h"

namespace brisolt {

// Cannot <action> "<name>": <the system's words for error>
ConversionError IoError(std::string_view action, std::string_view name, const OsError& error);
// The same from an errno value.
ConversionError IoError(std::string_view action, std::string_view name, int error);

// Cannot read "<name>": a line of 1.2 GB does not fit in memory
ConversionError LineTooLong(std::string_view name, std::uint64_t size);

// Not enough memory to convert "<name>"
ConversionError NotEnoughMemory(std::string_view name);

[[noreturn]] void ThrowIoError(std::string_view action, std::string_view name,
                               const OsError& error);
[[noreturn]] void ThrowIoError(std::string_view action, std::string_view name, int error);

}  // namespace brisolt
