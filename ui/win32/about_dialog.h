#pragma once

#include <windows.h>

namespace brisolt {

// The About dialog: created, shown modally over owner and destroyed again each time.
void ShowAboutBox(HWND owner);

}  // namespace brisolt
