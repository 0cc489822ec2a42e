// brisolt.exe: the Brisolt window on Windows.

#include <windows.h>
// These build on windows.h.
#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "conversion/shown_name.h"
#include "conversion/standard_streams.h"
#include "conversion/win32/command_arguments.h"
#include "conversion/win32/wide_names.h"
#include "ui/product.h"
#include "ui/win32/main_window.h"
#include "ui/win32/progress_window.h"
#include "ui/win32/working_folder.h"

namespace {

constexpr int kStartFailed = 2;

enum class Start { InWorkingDirectory, InFolderGiven, Refused };

// brisolt.exe [DIRECTORY]: the window works in DIRECTORY, or in a file's folder, and lists it
// at once; one that cannot be entered is shown in the error box.
Start EnterStartDirectory() {
  // Read as brisolt-convert reads it: Explorer's "C:\" for a drive root is the root.
  const std::vector<std::wstring> arguments = brisolt::CommandArguments(GetCommandLineW());
  Start start = Start::InWorkingDirectory;
  if (!arguments.empty()) {
    try {
      brisolt::EnterFolder(arguments[0]);
      start = Start::InFolderGiven;
    } catch (const std::exception& error) {
      MessageBoxW(nullptr, brisolt::Wide(brisolt::WithFullStop(error.what())).c_str(),
                  brisolt::Wide(brisolt::product::kApplicationTitle).c_str(),
                  MB_OK | MB_ICONERROR);
      start = Start::Refused;
    }
  }
  return start;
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
  brisolt::OpenClosedStandardStreams();
  const Start start = EnterStartDirectory();
  if (start == Start::Refused) return kStartFailed;
  // The folder chooser and Show Output in Folder are COM objects of the shell.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                     ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  if (!brisolt::TForm1::Register(instance) || !brisolt::ProgressWindow::Register(instance)) {
    return kStartFailed;
  }
  std::unique_ptr<brisolt::TForm1> form = brisolt::TForm1::Create(instance, DumpPath());
  if (!form) return kStartFailed;
  const HWND window = form->handle();
  ShowWindow(window, show);
  UpdateWindow(window);
  if (start == Start::InFolderGiven) form->ListAtStart();

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsWindow(window) && form->PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  form.reset();
  if (com) CoUninitialize();
  return static_cast<int>(message.wParam);
}
