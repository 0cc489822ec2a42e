#include "ui/win32/main_window.h"

#include <commctrl.h>
#include <oleacc.h>

#include <cwchar>

#include "conversion/win32/wide_names.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/form_design.h"
#include "ui/win32/resources.h"

namespace brisolt {
namespace {

using namespace form_design;

// A multi-line edit would keep Tab for itself; the memos are read-only, so it moves on.
LRESULT CALLBACK LeaveTabToWindow(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR, DWORD_PTR) {
  LRESULT result = DefSubclassProc(control, message, wParam, lParam);
  if (message == WM_GETDLGCODE) result &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
  return result;
}

}  // namespace

namespace form_design {

std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace form_design

HWND TForm1::Place(const wchar_t* kind, const wchar_t* text, DWORD style, int id, int left, int top,
                   int width, int height, HFONT font) {
  const DWORD extended =
      (wcscmp(kind, L"EDIT") == 0 || wcscmp(kind, L"LISTBOX") == 0 || id == kMemo2)
          ? WS_EX_CLIENTEDGE
          : 0;
  HWND control = CreateWindowExW(
      extended, kind, text, WS_CHILD | style, Scaled(left), Scaled(top), Scaled(width),
      Scaled(height), window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// Created in the designed tab order, which is the order the controls take Tab in.
void TForm1::CreateControls() {
  font_ = CreateFontW(-Scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  editFont_ = CreateFontW(-Scaled(13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
  constexpr DWORD kMemo = ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  Button1 = Place(L"BUTTON", L"Convert --->", kShown | BS_PUSHBUTTON | WS_DISABLED, kButton1, 120,
                  8, 97, 25, font_);
  Memo1 = Place(L"EDIT", L"", kShown | kMemo, kMemo1, 8, 40, 105, 25, editFont_);
  Memo2 = Place(WC_LISTVIEWW, L"",
                WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                    LVS_SHOWSELALWAYS,
                kMemo2, 304, 64, 377, 209, font_);
  ListBox1 =
      Place(L"LISTBOX", L"", kShown | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL,
            kListBox1, 8, 72, 105, 201, font_);
  Memo3 = Place(L"EDIT", L"", kShown | kMemo | WS_VSCROLL, kMemo3, 120, 88, 121, 153, font_);
  CheckBox1 = Place(L"BUTTON", L"Show results", kShown | BS_AUTOCHECKBOX, kCheckBox1, 120, 40, 97,
                    25, font_);
  Edit1 = Place(L"EDIT", Wide(views_.outputName).c_str(), kShown | ES_AUTOHSCROLL | WS_DISABLED,
                kEdit1, 224, 8, 65, 24, editFont_);
  Button2 = Place(L"BUTTON", L"Exit", kShown | BS_PUSHBUTTON, kButton2, 152, 248, 89, 25, font_);
  Button3 = Place(L"BUTTON", L"Show files", kShown | BS_PUSHBUTTON, kButton3, 8, 8, 105, 25, font_);
  Label1 = Place(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kLabel1, 123, 69, 0, 0, font_);
  Image1 = Place(L"STATIC", L"", SS_BITMAP | SS_NOTIFY, kImage1, 520, 0, 160, 50, font_);
  logo_ = static_cast<HBITMAP>(
      LoadImageW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)),
                 MAKEINTRESOURCEW(kLogoBitmap), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  SendMessageW(Image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo_));

  SendMessageW(ListBox1, LB_SETITEMHEIGHT, 0, Scaled(13));
  SetWindowSubclass(Memo1, &LeaveTabToWindow, 0, 0);
  SetWindowSubclass(Memo3, &LeaveTabToWindow, 0, 0);
  ListView_SetExtendedListViewStyle(Memo2, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  RECT pane{};
  GetClientRect(Memo2, &pane);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = pane.right - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);
  ListView_InsertColumn(Memo2, 0, &column);
  NameControls();
}

// The names a screen reader announces, as the Qt window gives them; the rest read their text.
void TForm1::NameControls() {
  Describe(Button3, ROLE_SYSTEM_PUSHBUTTON);
  // The caption's arrow would be read out character by character.
  Describe(Button1, ROLE_SYSTEM_PUSHBUTTON, L"Convert");
  Describe(Edit1, ROLE_SYSTEM_TEXT, L"Output file name");
  Describe(Memo1, ROLE_SYSTEM_TEXT, L"Number of .aqd files");
  Describe(CheckBox1, ROLE_SYSTEM_CHECKBUTTON);
  // The status is read out as the label's own text, which changes with each run.
  Describe(Label1, ROLE_SYSTEM_STATICTEXT);
  Describe(ListBox1, ROLE_SYSTEM_LIST, L"File list");
  Describe(Memo3, ROLE_SYSTEM_TEXT, L"Files that failed the check");
  Describe(Button2, ROLE_SYSTEM_PUSHBUTTON);
  Describe(Memo2, ROLE_SYSTEM_LIST, L"Results");
  Describe(Image1, ROLE_SYSTEM_LINK, L"Open the home page");
}

// Centred for the design size; the narrow layout then keeps the left edge.
void TForm1::PlaceWindow() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  const int left = (area.left + area.right - Scaled(kDesignedOuterSize.cx)) / 2;
  const int top = (area.top + area.bottom - Scaled(kDesignedOuterSize.cy)) / 2;
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The layout rule: the designed client area below the menu bar, whatever the frame.
void TForm1::FormCreate() {
  const bool showResults = SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
  ShowWindow(Memo2, showResults ? SW_SHOWNA : SW_HIDE);
  ShowWindow(Image1, showResults ? SW_SHOWNA : SW_HIDE);
  const SIZE client = showResults ? kWideClient : kNarrowClient;
  RECT outer{0, 0, Scaled(client.cx), Scaled(client.cy)};
  AdjustWindowRectExForDpi(&outer, kStyle, TRUE, 0, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// How the controls look: the read-only memos keep the colours of a text field.
bool TForm1::HandleControlsMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_CTLCOLORSTATIC &&
      (reinterpret_cast<HWND>(lParam) == Memo1 || reinterpret_cast<HWND>(lParam) == Memo3)) {
    SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    return true;
  }
  return false;
}

}  // namespace brisolt
