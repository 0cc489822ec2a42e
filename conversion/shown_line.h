#pragma once

#include <cstddef>
#include <string_view>

namespace brisolt {

// What a results pane shows of a result line: at most bound bytes, cut before a UTF-8
// sequence that the bound would split; whether those bytes are UTF-8 (else they are in the
// Central European code page, 1250, that the input files were written in); and whether the
// line was cut, which a window marks with "…".
struct ShownLine {
  std::string_view bytes;
  bool utf8 = true;
  bool cut = false;
};

ShownLine ShownResultLine(std::string_view line, std::size_t bound);

}  // namespace brisolt
