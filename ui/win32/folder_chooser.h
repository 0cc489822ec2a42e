#pragma once

#include <windows.h>

#include <string>

namespace brisolt {

// The system's folder chooser over owner, opened on start; empty when none was chosen.
// Needs COM on this thread, apartment-threaded.
std::wstring ChooseFolder(HWND owner, const std::wstring& start);

}  // namespace brisolt
