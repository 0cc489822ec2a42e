#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// The main window's designed controls and sizes, shared by the files that make it up.
namespace brisolt::form_design {

enum ControlId : int {
  kButton3 = 101,
  kButton1,
  kEdit1,
  kMemo1,
  kCheckBox1,
  kLabel1,
  kListBox1,
  kMemo3,
  kButton2,
  kMemo2,
  kImage1,
  kAbout1 = 201,
};

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr SIZE kNarrowClient{312, 283};
constexpr SIZE kWideClient{687, 283};
constexpr SIZE kDesignedOuterSize{695, 325};  // what the window is centred for
constexpr std::size_t kShownBytes = 1024;     // of a result line; the pane cuts it anyway

std::wstring WindowText(HWND control);

}  // namespace brisolt::form_design
