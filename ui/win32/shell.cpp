#include "ui/win32/shell.h"

#include <shellapi.h>

#include <string>

#include "conversion/win32/wide_names.h"
#include "ui/product.h"

namespace brisolt {
namespace {

void Execute(HWND owner, const std::string& utf8Address, int show) {
  const std::wstring address = Wide(utf8Address);
  wchar_t record[MAX_PATH * 4] = {};
  if (GetEnvironmentVariableW(L"BRISOLT_SHELL_RECORD", record, MAX_PATH * 4) == 0) {
    ShellExecuteW(owner, L"open", address.c_str(), nullptr, nullptr,
                  show);  // its result is not looked at
    return;
  }
  const std::string line =
      "open " + utf8Address + (show == SW_SHOWMAXIMIZED ? " maximised" : " normal") + "\r\n";
  HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

void OpenHomePage(HWND owner) { Execute(owner, product::kHomePage, SW_SHOWMAXIMIZED); }

void OpenMailLink(HWND owner) {
  Execute(owner,
          std::string("mailto:") + product::kEmailAddress + "?subject=" + product::kMailSubject,
          SW_SHOWMAXIMIZED);
}

}  // namespace brisolt
