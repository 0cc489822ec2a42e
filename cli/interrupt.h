#pragma once

namespace brisolt {

// SIGINT, SIGTERM and SIGHUP are caught so that a run can stop cleanly: the run asks
// InterruptCaught() and ends like a failure, which removes its temporary file. A second
// signal of the same kind ends the program at once.
void CatchInterrupts();

// The signal caught, or 0.
int InterruptCaught();

// Tells the user on stderr, then ends the process by the caught signal, so that the shell
// reports 128 + its number.
[[noreturn]] void EndByInterrupt(const char* program);

}  // namespace brisolt
