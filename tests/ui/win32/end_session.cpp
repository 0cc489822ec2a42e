// end_session CAPTION: asks the top-level window of that caption to close as Restart Manager
// does before an installer replaces a file in use (WM_QUERYENDSESSION, then WM_ENDSESSION,
// both with ENDSESSION_CLOSEAPP), which wine's msiexec does not do. Prints the window's answer;
// status 1 when no such window came within ten seconds.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  for (int tries = 0; tries < 100; ++tries) {
    if (HWND window = FindWindowW(nullptr, argv[1])) {
      const LRESULT may = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP);
      std::printf("may close: %s\n", may != FALSE ? "yes" : "no");
      SendMessageW(window, WM_ENDSESSION, may != FALSE, ENDSESSION_CLOSEAPP);
      return 0;
    }
    Sleep(100);
  }
  return 1;
}
