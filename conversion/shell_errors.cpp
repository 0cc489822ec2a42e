/*
 * Builds the errors shown when no desktop program opens an output or shows it in its folder; the
 * name is passed as Named.
 */
#include "conversion/shell_errors.h"

namespace brisolt {

ConversionError NoProgramToOpen(const std::string& output) {
  return ConversionError({"No program could open ", Named{output}});
}

ConversionError NoProgramToShowInFolder(const std::string& output) {
  return ConversionError({"No program could show ", Named{output}, " in its folder"});
}

}  // namespace brisolt
