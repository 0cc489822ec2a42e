// hold_open FILE READY [lock]: holds FILE open for reading as a spreadsheet does, sharing
// reading and writing but not deletion, or with "lock" shares everything and locks it whole
// as another run filling it does; makes READY once it holds it, and lets go when READY is
// gone (or after a minute).
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 4) return 2;
  const bool lock = argc == 4;
  HANDLE held = ::CreateFileW(
      argv[1], GENERIC_READ | (lock ? GENERIC_WRITE : 0),
      FILE_SHARE_READ | FILE_SHARE_WRITE | (lock ? FILE_SHARE_DELETE : 0), nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  OVERLAPPED whole = {};
  if (lock && !::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) return 1;
  HANDLE ready =
      ::CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  ::CloseHandle(ready);
  for (int i = 0; i < 1200 && ::GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES; ++i) {
    ::Sleep(50);
  }
  ::CloseHandle(held);
  return 0;
}
