#pragma once

#include <chrono>
#include <functional>

namespace brisolt {

// Shows the busy cursor over Brisolt's windows from now until the function returned is called
// (the first call counts, later ones do nothing) or until limit has passed, whichever comes
// first: a desktop's opener may answer only once the program it started has ended.
std::function<void()> BusyUntilAnswered(std::chrono::milliseconds limit);

}  // namespace brisolt
