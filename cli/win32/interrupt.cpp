#include "cli/interrupt.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "cli/win32/console.h"

namespace brisolt {
namespace {

// What Windows programs end with on Ctrl+C or Ctrl+Break (cmd shows -1073741510).
constexpr UINT kControlCExit = 0xC000013A;

std::atomic<int> caught{0};
std::atomic<bool> held{false};

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI Remember(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // Once the output is being put in place, nothing stops that: the run ends as it would have.
  if (held) return TRUE;
  // A second Ctrl+C ends a run that does not stop; an output not in place goes with the
  // process, as it is marked for deletion until then.
  if (caught != 0) {
    RestoreConsoleForExit();
    ::ExitProcess(kControlCExit);
  }
  caught = static_cast<int>(event) + 1;
  // Closing the console ends the process once this returns: the run is given a moment to
  // clean up, though an output not in place would go with the process anyway.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) ::Sleep(2000);
  return TRUE;
}

}  // namespace

void CatchInterrupts() { ::SetConsoleCtrlHandler(Remember, TRUE); }

void IgnoreInterrupts() { held = true; }

int InterruptCaught() { return caught; }

void EndByInterrupt(const char* program) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: Interrupted\n", program);
  std::fflush(stderr);
  RestoreConsoleForExit();
  ::ExitProcess(kControlCExit);
}

}  // namespace brisolt
