#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/record_limits.h"

namespace brisolt {

// How often the marker "N/A" occurs in the line, byte for byte.
std::size_t CountMissingValues(std::string_view line);

// Eight fields: field 1 and field 4 without their outer characters, the letter D, fields 7,
// 8, 9, 3 and everything after the ninth comma ("0" when that is exactly "N/A").
// Not uppercased.
std::string ConvertRecord(std::string_view line);

// The result line of a record, the uppercased ConvertRecord, written at the start of buffer;
// buffer grows when it is too short and never shrinks, so that a run reuses it for every
// line. Returns the size of the result.
std::size_t WriteResultLine(std::string_view line, std::string& buffer);

// The run's work on one record line in one pass: the result line as WriteResultLine writes
// it, but from buffer[at] on, where the line holds fewer than two markers or always is set;
// kNoResult (record_limits.h) otherwise. The bytes past the result may be overwritten. Where
// readablePast bytes after the line may be read, at least kReadablePastLine, fewer moves copy
// its end.
std::size_t ReshapeRecord(std::string_view line, bool always, std::string& buffer,
                          std::size_t at = 0, std::size_t readablePast = 0);

}  // namespace brisolt
