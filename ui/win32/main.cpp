// brisolt.exe: the Brisolt window on Windows.

#include <windows.h>
// These build on windows.h.
#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "conversion/io_error.h"
#include "conversion/os_error.h"
#include "conversion/win32/wide_names.h"
#include "ui/win32/main_window.h"

namespace {

constexpr int kStartFailed = 2;

// brisolt.exe [DIRECTORY]: the window works in DIRECTORY, or in a file's folder.
bool EnterStartDirectory() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return true;
  bool entered = true;
  if (count > 1) {
    std::wstring directory = arguments[1];
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      const std::size_t slash = directory.find_last_of(L"\\/");
      directory = slash == std::wstring::npos ? L"." : directory.substr(0, slash + 1);
    }
    if (SetCurrentDirectoryW(directory.c_str()) == FALSE) {
      const std::string message =
          brisolt::IoError("open the directory", brisolt::Narrow(arguments[1]),
                           brisolt::OsError::Last())
              .what();
      MessageBoxW(nullptr, brisolt::Wide(message + ".").c_str(), L"Brisolt", MB_OK | MB_ICONERROR);
      entered = false;
    }
  }
  LocalFree(arguments);
  return entered;
}

// For the tests: where F12 writes what the controls show.
std::wstring DumpPath() {
  wchar_t path[MAX_PATH * 4] = {};
  return GetEnvironmentVariableW(L"BRISOLT_DUMP_CONTROLS", path, MAX_PATH * 4) == 0
             ? std::wstring()
             : std::wstring(path);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  if (!EnterStartDirectory()) return kStartFailed;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  if (!brisolt::TForm1::Register(instance)) return kStartFailed;
  const std::unique_ptr<brisolt::TForm1> form = brisolt::TForm1::Create(instance, DumpPath());
  if (!form) return kStartFailed;
  const HWND window = form->handle();
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsWindow(window) && form->PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
