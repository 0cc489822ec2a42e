#pragma once

namespace brisolt {

// Ends the process by signal: its default action restored, then raised.
[[noreturn]] void EndNowBySignal(int signal);

}  // namespace brisolt
