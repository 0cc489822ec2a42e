#pragma once

namespace brisolt {

// SIGINT, SIGTERM and SIGHUP are caught so that a run can stop cleanly: the run asks
// InterruptCaught() and ends like a failure, which leaves nothing behind. A second signal
// ends the program at once.
void CatchInterrupts();

// From now on the three signals are let go by: the finished output is being put in place,
// which must not be stopped half way, and the run ends as it would have.
void IgnoreInterrupts();

// The signal caught, or 0.
int InterruptCaught();

// Tells the user on stderr, then ends the process by the caught signal, so that the shell
// reports 128 + its number.
[[noreturn]] void EndByInterrupt(const char* program);

}  // namespace brisolt
