#include "cli/terminal.h"

#include <io.h>
#include <windows.h>

#include <atomic>

namespace brisolt {
namespace {

// A console sends no signal when it is resized: its width is compared with the last one.
std::atomic<int> lastColumns{0};

}  // namespace

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

int TerminalColumns(std::FILE* stream) {
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(console, &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void WatchTerminalSize() { lastColumns = TerminalColumns(stderr); }

bool TerminalResized() {
  const int now = TerminalColumns(stderr);
  return lastColumns.exchange(now) != now;
}

}  // namespace brisolt
