#pragma once

#include <functional>
#include <string_view>

namespace brisolt {

// Writes all of bytes to fd, going on after short writes and interruptions. A descriptor
// that would block (a pipe opened without waiting) is waited on in short steps, asking stop
// between them: once it says so, ECANCELED. Returns 0, or the error that stopped it.
int WriteAll(int fd, std::string_view bytes, const std::function<bool()>& stop = {});

}  // namespace brisolt
