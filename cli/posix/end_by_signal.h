#pragma once

namespace brisolt {

// Ends the process by signal with its default action, so that the parent sees that signal.
[[noreturn]] void EndBySignal(int signal);

}  // namespace brisolt
