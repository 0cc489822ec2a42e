#include "cli/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace brisolt {
namespace {

std::atomic<bool> resized{false};

void NoteResize(int) { resized = true; }

}  // namespace

bool IsTerminal(std::FILE* stream) { return ::isatty(fileno(stream)) == 1; }

int TerminalColumns(std::FILE* stream) {
  winsize size = {};
  if (::ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void WatchTerminalSize() {
  struct sigaction action = {};
  action.sa_handler = NoteResize;
  // A resize is no reason for a read or write of the run to fail.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

bool TerminalResized() { return resized.exchange(false); }

}  // namespace brisolt
