#include "ui/win32/shell.h"

#include <shellapi.h>

#include <string>

#include "conversion/win32/wide_names.h"

namespace brisolt {
namespace {

constexpr wchar_t kHomePage[] = L"https://example.org/";
constexpr wchar_t kMailLink[] = L"mailto:brisolt@example.org?subject=Brisolt-questions";

void Execute(HWND owner, const wchar_t* address, int show) {
  wchar_t record[MAX_PATH * 4] = {};
  if (GetEnvironmentVariableW(L"BRISOLT_SHELL_RECORD", record, MAX_PATH * 4) == 0) {
    ShellExecuteW(owner, L"open", address, nullptr, nullptr, show);  // its result is not looked at
    return;
  }
  const std::string line =
      "open " + Narrow(address) + (show == SW_SHOWMAXIMIZED ? " maximised" : " normal") + "\r\n";
  HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

void OpenHomePage(HWND owner) { Execute(owner, kHomePage, SW_SHOWMAXIMIZED); }
void OpenMailLink(HWND owner) { Execute(owner, kMailLink, SW_SHOWMAXIMIZED); }

}  // namespace brisolt
