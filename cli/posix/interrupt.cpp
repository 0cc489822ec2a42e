#include "cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "cli/posix/end_by_signal.h"

namespace brisolt {
namespace {

// Atomics that need no lock are safe in a handler, on whichever thread it runs.
std::atomic<int> caught{0};
std::atomic<bool> held{false};

void Remember(int signal) {
  // Once the output is being put in place, nothing stops that: the run ends as it would have.
  if (held) return;
  if (caught != 0) {
    // A second Ctrl+C ends a run that does not stop.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  caught = signal;
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = Remember;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void IgnoreInterrupts() { held = true; }

int InterruptCaught() { return caught; }

void EndByInterrupt(const char* program) {
  const int signal = caught;
  std::fflush(stdout);  // what was printed stays; nothing more is added
  std::fprintf(stderr, "%s: Interrupted\n", program);
  std::fflush(stderr);
  EndBySignal(signal);
}

void EndBySignal(int signal) {
  // The default action, so that the parent sees the signal, as the shell expects.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  std::_Exit(128 + signal);  // only if the signal did not end the process
}

}  // namespace brisolt
