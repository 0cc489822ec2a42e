#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace brisolt {

// The result line of a record too long to hold twice, given to sink piece by piece: the same
// bytes as WriteResultLine, with no copy of the long stretches. Stretches of at least
// stretchSize bytes inside a field are stood in for by a short mark while WriteResultLine
// reshapes the rest, and put back, uppercased, where the mark comes out.
void WriteLongResultLine(std::string_view record, std::size_t stretchSize,
                         const std::function<void(std::string_view)>& sink);

}  // namespace brisolt
