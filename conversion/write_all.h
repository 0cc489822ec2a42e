#pragma once

#include <string_view>

namespace brisolt {

// Writes all of bytes to fd, going on after short writes and interruptions. Returns 0, or
// the error that stopped it.
int WriteAll(int fd, std::string_view bytes);

}  // namespace brisolt
