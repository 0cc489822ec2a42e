#pragma once

#include <string>

#include "conversion/conversion_error.h"

namespace brisolt {

// What the windows say when the desktop has no program for the output they were asked to
// open or show.
ConversionError NoProgramToOpen(const std::string& output);
ConversionError NoProgramToShowInFolder(const std::string& output);

}  // namespace brisolt
