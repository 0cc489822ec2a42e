#pragma once

#include <windows.h>

#include <string>

namespace brisolt {

// The shell requests of the window: "open" on the home page, shown maximised, and on the
// mail link with its subject; "open" on the output, and its folder shown with the output
// selected. With BRISOLT_SHELL_RECORD naming a file, each request is appended to that file
// instead, one a line, for the tests.
void OpenHomePage(HWND owner);
void OpenMailLink(HWND owner);
// false when no program could open the file (or show its folder).
bool OpenFile(HWND owner, const std::wstring& path);
bool ShowInFolder(const std::wstring& path);

}  // namespace brisolt
