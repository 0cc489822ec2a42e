#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace brisolt {

// A file or folder name as every view of a window shows it: on one line, and told apart
// from every other name. Bytes that are not UTF-8 show as \xE8, control characters (C0,
// DEL, C1, the line and paragraph separators, the bidirectional overrides and isolates) as
// \n, \r, \t, \x1B or \u202E, and a backslash as \\; the rest is decoded as UTF-8.
std::string ShownName(std::string_view name);

// "Name on disk: ab01.aqd" for an entry whose name on disk is not the one shown; else empty.
std::string NameOnDiskText(std::string_view shownName, std::string_view nameOnDisk);

// A failure as a window words it: each name of a ConversionError in quotes, as ShownName
// shows it; any other exception by its what().
std::string ShownMessage(const std::exception& error);

// The message as the error box shows it: a full stop is appended when the last byte sorts
// after the full stop.
std::string WithFullStop(std::string message);

bool IsUtf8(std::string_view bytes);

}  // namespace brisolt
