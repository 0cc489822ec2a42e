#include "ui/win32/shell.h"

#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "conversion/win32/wide_names.h"
#include "ui/product.h"

namespace brisolt {
namespace {

// Appends line to the file BRISOLT_SHELL_RECORD names, if it names one.
bool Recorded(const std::string& line) {
  wchar_t record[MAX_PATH * 4] = {};
  if (GetEnvironmentVariableW(L"BRISOLT_SHELL_RECORD", record, MAX_PATH * 4) == 0) return false;
  const std::string text = line + "\r\n";
  HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return true;
}

// ShellExecute's own codes above 32 mean success.
bool Execute(HWND owner, const std::wstring& target, int show) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, L"open", target.c_str(), nullptr, nullptr, show));
  return result > 32;
}

void OpenAddress(HWND owner, const std::string& utf8Address) {
  if (Recorded("open " + utf8Address + " maximised")) return;
  Execute(owner, Wide(utf8Address), SW_SHOWMAXIMIZED);  // a browser that fails says so itself
}

}  // namespace

void OpenHomePage(HWND owner) { OpenAddress(owner, product::kHomePage); }

void OpenMailLink(HWND owner) {
  OpenAddress(owner,
              std::string("mailto:") + product::kEmailAddress + "?subject=" + product::kMailSubject);
}

// Without the shell's own "no program" dialog: the window says so in its error box.
bool OpenFile(HWND owner, const std::wstring& path) {
  if (Recorded("open " + Narrow(path) + " normal")) return true;
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  request.fMask = SEE_MASK_FLAG_NO_UI;
  request.hwnd = owner;
  request.lpVerb = L"open";
  request.lpFile = path.c_str();
  request.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&request) != FALSE;
}

// Explorer opens the folder with the file selected; it needs COM on this thread.
bool ShowInFolder(const std::wstring& path) {
  if (Recorded("show " + Narrow(path))) return true;
  PIDLIST_ABSOLUTE item = nullptr;
  if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) {
    item = ILCreateFromPathW(path.c_str());
  }
  if (item == nullptr) return false;
  const bool shown = SUCCEEDED(SHOpenFolderAndSelectItems(item, 0, nullptr, 0));
  ILFree(item);
  return shown;
}

}  // namespace brisolt
