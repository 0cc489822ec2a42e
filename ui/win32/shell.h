#pragma once

#include <windows.h>

namespace brisolt {

// The shell requests of the window: "open" on the home page, shown maximised, and on the
// mail link with its subject. With BRISOLT_SHELL_RECORD naming a file, each request is
// appended to that file instead, one a line, for the tests.
void OpenHomePage(HWND owner);
void OpenMailLink(HWND owner);

}  // namespace brisolt
