#include "ui/win32/main_window.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <cwchar>

#include "conversion/win32/wide_names.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/form_design.h"
#include "ui/win32/logo.h"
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

// Where each control is as designed at 96 DPI: left, top, width, height. The status label
// takes its text's size.
struct DesignedPlace {
  int id;
  int left, top, width, height;
};
constexpr DesignedPlace kPlaces[] = {
    {kButton1, 120, 8, 97, 25},   {kMemo1, 8, 40, 105, 25},     {kMemo2, 304, 64, 377, 209},
    {kListBox1, 8, 72, 105, 201}, {kMemo3, 120, 88, 121, 153},  {kCheckBox1, 120, 40, 97, 25},
    {kEdit1, 224, 8, 65, 24},     {kButton2, 152, 248, 89, 25}, {kButton3, 8, 8, 105, 25},
    {kLabel1, 123, 69, 0, 0},     {kImage1, 520, 0, 160, 50},
};

HWND TForm1::Place(const wchar_t* kind, const wchar_t* text, DWORD style, int id) {
  const DWORD extended =
      (wcscmp(kind, L"EDIT") == 0 || wcscmp(kind, L"LISTBOX") == 0 || id == kMemo2)
          ? WS_EX_CLIENTEDGE
          : 0;
  return CreateWindowExW(extended, kind, text, WS_CHILD | style, 0, 0, 0, 0, window_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)),
                         nullptr);
}

// Created in the designed tab order, which is the order the controls take Tab in.
void TForm1::CreateControls() {
  constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
  constexpr DWORD kMemo = ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  Button1 = Place(L"BUTTON", L"Convert --->", kShown | BS_PUSHBUTTON | WS_DISABLED, kButton1);
  Memo1 = Place(L"EDIT", L"", kShown | kMemo, kMemo1);
  Memo2 = Place(WC_LISTVIEWW, L"",
                WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                kMemo2);
  ListBox1 = Place(L"LISTBOX", L"",
                   kShown | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, kListBox1);
  Memo3 = Place(L"EDIT", L"", kShown | kMemo | WS_VSCROLL, kMemo3);
  CheckBox1 = Place(L"BUTTON", L"Show results", kShown | BS_AUTOCHECKBOX, kCheckBox1);
  Edit1 = Place(L"EDIT", Wide(views_.outputName).c_str(), kShown | ES_AUTOHSCROLL | WS_DISABLED,
                kEdit1);
  Button2 = Place(L"BUTTON", L"Exit", kShown | BS_PUSHBUTTON, kButton2);
  Button3 = Place(L"BUTTON", L"Show files", kShown | BS_PUSHBUTTON, kButton3);
  Label1 = Place(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kLabel1);
  Image1 = Place(L"STATIC", L"", SS_BITMAP | SS_NOTIFY, kImage1);

  SetWindowSubclass(Memo1, &LeaveTabToWindow, 0, 0);
  SetWindowSubclass(Memo3, &LeaveTabToWindow, 0, 0);
  SetWindowSubclass(ListBox1, &TForm1::FileListProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(Memo2, &TForm1::ResultsPaneProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
  CreateCopyNote();
  ListView_SetExtendedListViewStyle(Memo2, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  ListView_InsertColumn(Memo2, 0, &column);
  ScaleControls();
  NameControls();
}

// Places, fonts and the logo for the window's DPI, at creation and when the DPI changes.
void TForm1::ScaleControls() {
  const HFONT oldFont = font_;
  const HFONT oldEditFont = editFont_;
  const HBITMAP oldLogo = logo_;
  font_ = CreateFontW(-Scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  editFont_ = CreateFontW(-Scaled(13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  for (const DesignedPlace& place : kPlaces) {
    const HWND control = GetDlgItem(window_, place.id);
    SetWindowPos(control, nullptr, Scaled(place.left), Scaled(place.top), Scaled(place.width),
                 Scaled(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
    const bool edit = place.id == kEdit1 || place.id == kMemo1;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(edit ? editFont_ : font_), TRUE);
  }
  // The designed one-pixel margins of the design font; the margins that the system takes from
  // a TrueType face in its place cut the last letter of "output.txt".
  SendMessageW(Edit1, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
               MAKELPARAM(Scaled(1), Scaled(1)));
  SizeToText(Label1);
  SendMessageW(ListBox1, LB_SETITEMHEIGHT, 0, Scaled(13));
  FitResultsColumn();
  logo_ = LoadLogo(dpi_);
  SendMessageW(Image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo_));
  if (oldFont != nullptr) DeleteObject(oldFont);
  if (oldEditFont != nullptr) DeleteObject(oldEditFont);
  if (oldLogo != nullptr) DeleteObject(oldLogo);
}

void TForm1::SizeToText(HWND label) const {
  const std::wstring text = WindowText(label);
  SIZE extent{};
  if (HDC context = GetDC(label)) {
    const HGDIOBJ old = SelectObject(context, font_);
    GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(context, old);
    ReleaseDC(label, context);
  }
  SetWindowPos(label, nullptr, 0, 0, extent.cx, extent.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
  // Never off the screen's left or top, where the design size is larger than the screen.
  const int left =
      std::max(area.left, (area.left + area.right - Scaled(kDesignedOuterSize.cx)) / 2);
  const int top = std::max(area.top, (area.top + area.bottom - Scaled(kDesignedOuterSize.cy)) / 2);
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The layout rule: the designed client area below the menu bar, whatever the frame.
void TForm1::FormCreate() {
  const bool showResults = SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
  ShowWindow(Memo2, showResults ? SW_SHOWNA : SW_HIDE);
  ShowWindow(Image1, showResults ? SW_SHOWNA : SW_HIDE);
  const SIZE client = showResults ? kWideClient : kNarrowClient;
  // The frame as it is: wine keeps the menu bar at the system's DPI on a monitor of another.
  RECT outer{};
  RECT inner{};
  GetWindowRect(window_, &outer);
  GetClientRect(window_, &inner);
  const SIZE frame{outer.right - outer.left - inner.right, outer.bottom - outer.top - inner.bottom};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& area = monitor.rcWork;
  // Never wider than the work area: the results pane and the logo give up what does not fit.
  const int width = std::min<int>(Scaled(client.cx) + frame.cx, area.right - area.left);
  SetWindowPos(window_, nullptr, 0, 0, width, Scaled(client.cy) + frame.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Hidden, the pane keeps its designed size, as a screen reader finds it.
  FitResultsPane(showResults ? width - frame.cx : Scaled(kWideClient.cx));
  KeepOnMonitor(showResults, area);
}

// The pane ends where the designed margin begins, the logo over its right end, as designed.
void TForm1::FitResultsPane(int clientWidth) {
  const int right = std::min(Scaled(304 + 377), clientWidth - Scaled(6));
  const int width = std::max(Scaled(40), right - Scaled(304));
  SetWindowPos(Memo2, nullptr, 0, 0, width, Scaled(209), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(Image1, nullptr, Scaled(304) + width - Scaled(161), 0, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitResultsColumn();
}

// As the Qt window does: widened, the window moves left as far as its right edge ran off
// the work area, never past its left edge; narrowed, it goes back unless moved meanwhile.
void TForm1::KeepOnMonitor(bool widened, const RECT& area) {
  RECT frame{};
  GetWindowRect(window_, &frame);
  if (!widened) {
    if (narrowAt_ && frame.left == wideAt_.x && frame.top == wideAt_.y) {
      SetWindowPos(window_, nullptr, narrowAt_->x, narrowAt_->y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    narrowAt_.reset();
    return;
  }
  if (narrowAt_) return;  // widened already: this is the same layout again
  const int shift = std::max(0L, std::min(frame.right - area.right, frame.left - area.left));
  if (shift == 0) return;
  narrowAt_ = POINT{frame.left, frame.top};
  wideAt_ = POINT{frame.left - shift, frame.top};
  SetWindowPos(window_, nullptr, wideAt_.x, wideAt_.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// How the controls look: the read-only memos keep the colours of a text field; on a monitor
// of another DPI everything is scaled again, at the place the system suggests.
bool TForm1::HandleControlsMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_DPICHANGED && Memo2 != nullptr) {
    dpi_ = HIWORD(wParam);
    ScaleControls();
    // The suggested place first: its size brings the frame to the new DPI.
    const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FormCreate();
    result = 0;
    return true;
  }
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
