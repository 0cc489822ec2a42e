#pragma once

#include <string_view>

namespace brisolt {

// What follows every result line in the output file and in a results list's text.
inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace brisolt
