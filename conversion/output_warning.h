#pragma once

#include <optional>
#include <string>

#include "conversion/conversion_error.h"

namespace brisolt {

// The warning for an output that the next listing of directory would take as an input: one
// whose name ends in ".aqd" (without regard to case) and that lies in directory itself, under
// any path to it. outputName is relative to directory unless it is absolute.
std::optional<ConversionError> OutputJoinsListing(const std::string& directory,
                                                  const std::string& outputName);

}  // namespace brisolt
