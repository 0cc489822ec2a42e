// shell_verb VERB PATH [CLASS]: asks the shell to carry out VERB on PATH, as Explorer does
// for a context-menu entry (with CLASS, the ProgID whose verb "Open with" starts), and prints
// the system's error when the shell cannot. Status 0 when the shell started it.
#include <windows.h>
// These build on windows.h.
#include <shellapi.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 4) return 2;
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  request.fMask = SEE_MASK_FLAG_NO_UI | (argc == 4 ? SEE_MASK_CLASSNAME : 0);
  request.lpVerb = argv[1];
  request.lpFile = argv[2];
  request.lpClass = argc == 4 ? argv[3] : nullptr;
  request.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&request)) return 0;
  std::printf("ShellExecuteExW failed: error %lu\n", GetLastError());
  return 1;
}
