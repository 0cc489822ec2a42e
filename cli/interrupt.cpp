#include "cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace brisolt {
namespace {

volatile sig_atomic_t caught = 0;

void Remember(int signal) { caught = signal; }

}  // namespace

void CatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = Remember;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the second Ctrl+C is not caught
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int InterruptCaught() { return caught; }

void EndByInterrupt(const char* program) {
  const int signal = caught;
  std::fflush(stdout);  // what was printed stays; nothing more is added
  std::fprintf(stderr, "%s: Interrupted\n", program);
  std::fflush(stderr);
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
