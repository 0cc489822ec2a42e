#pragma once

#include <string>
#include <string_view>

#include "conversion/conversion_error.h"

namespace brisolt {

// Cannot <action> "<name>": <the system's words for error>
std::string IoErrorMessage(std::string_view action, std::string_view name, int error);

[[noreturn]] void ThrowIoError(std::string_view action, std::string_view name, int error);

}  // namespace brisolt
