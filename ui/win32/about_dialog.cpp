/*
 * Runs the About dialog from a dialog resource. ShowAboutBox passes a Dialog held on its stack to
 * DialogBoxParamW. On WM_INITDIALOG, Procedure stores that Dialog's address in DWLP_USER, and
 * SetUp fills in the texts, scales everything and centres the box over its owner. Scale rebuilds
 * the fonts and the logo for the current DPI, both on opening and on WM_DPICHANGED, and frees the
 * old ones; WM_DESTROY frees the last set. Text colour, the hand cursor and link clicks are
 * handled per control in Procedure.
 */
#include "ui/win32/about_dialog.h"

// These build on windows.h.
#include <oleacc.h>

#include <algorithm>
#include <string>

#include "conversion/win32/wide_names.h"
#include "ui/product.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/logo.h"
#include "ui/win32/resources.h"
#include "ui/win32/shell.h"

namespace brisolt {
namespace {

// The designed 307 x 128 less the design platform's frame (4-pixel borders, a 19-pixel title
// bar); the window system adds its own frame around this.
constexpr SIZE kClientSize{299, 101};
constexpr COLORREF kRed = RGB(0xFF, 0x00, 0x00);
constexpr COLORREF kNavy = RGB(0x00, 0x00, 0x80);
constexpr COLORREF kBlue = RGB(0x00, 0x00, 0xFF);
// CLR_INVALID marks labels that keep the system text colour; WM_CTLCOLORSTATIC skips them.
constexpr COLORREF kWindowText = CLR_INVALID;  // the system's own

// One static control's design, all at 96 DPI: designed holds the width and height in its right and
// bottom fields, not a corner.
struct Label {
  int id;
  RECT designed;  // left, top, width, height
  const wchar_t* face;
  // Font height in pixels at 96 DPI, passed negated to CreateFontW so that it is taken as a
  // character height.
  int height;
  bool bold;
  bool underlined;
  BYTE characterSet;
  COLORREF colour;
};

constexpr Label kLabels[] = {
    {kAboutLabel1, {8, 64, 128, 16}, L"Tahoma", 13, true, false, EASTEUROPE_CHARSET, kRed},
    {kAboutLabel2, {8, 80, 122, 16}, L"Tahoma", 13, true, false, EASTEUROPE_CHARSET, kNavy},
    {kAboutLabel8, {176, 8, 65, 15}, L"Arial", 12, false, false, EASTEUROPE_CHARSET, kWindowText},
    {kAboutLabel3, {176, 24, 105, 15}, L"Arial", 12, false, true, DEFAULT_CHARSET, kBlue},
    {kAboutLabel4, {176, 40, 108, 16}, L"Arial", 13, false, true, EASTEUROPE_CHARSET, kBlue},
};

struct Dialog {
  UINT dpi = 96;
  // One font per entry of kLabels, in the same order; each is null until the first Scale.
  HFONT fonts[std::size(kLabels)] = {};
  HBITMAP logo = nullptr;

  // For example, at 144 DPI Scaled(8) is 8 * 144 / 96 = 12; MulDiv rounds the result.
  int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi), 96); }
};

// Sizes and places a control in client pixels, without changing its z-order or activating it.
void Place(HWND dialog, int id, int left, int top, int width, int height) {
  SetWindowPos(GetDlgItem(dialog, id), nullptr, left, top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The names a screen reader announces, as the Qt dialog gives them; the links read their text.
void NameControls(HWND dialog) {
  Describe(GetDlgItem(dialog, kAboutImage1), ROLE_SYSTEM_LINK, L"Open the home page");
  for (const int label : {kAboutLabel1, kAboutLabel2, kAboutLabel8}) {
    Describe(GetDlgItem(dialog, label), ROLE_SYSTEM_STATICTEXT);
  }
  Describe(GetDlgItem(dialog, kAboutLabel3), ROLE_SYSTEM_LINK);
  Describe(GetDlgItem(dialog, kAboutLabel4), ROLE_SYSTEM_LINK);
  Describe(GetDlgItem(dialog, IDOK), ROLE_SYSTEM_PUSHBUTTON);
}

// Fonts, places, the logo and the size for the dialog's DPI, when it opens and when it moves
// to a monitor of another DPI.
void Scale(HWND dialog, Dialog& state) {
  for (std::size_t i = 0; i < std::size(kLabels); ++i) {
    const Label& label = kLabels[i];
    const HFONT old = state.fonts[i];
    // The new font is set on the control before the old one is deleted, so the control never holds
    // a deleted font.
    state.fonts[i] =
        CreateFontW(-state.Scaled(label.height), 0, 0, 0, label.bold ? FW_BOLD : FW_NORMAL, FALSE,
                    label.underlined, FALSE, label.characterSet, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, label.face);
    const HWND control = GetDlgItem(dialog, label.id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.fonts[i]), TRUE);
    if (old != nullptr) DeleteObject(old);
    // Labels take their text's size, never less than the designed one.
    wchar_t text[256] = {};
    const int length = GetWindowTextW(control, text, static_cast<int>(std::size(text)));
    SIZE extent{};
    // The text is measured with the new font selected into the control's own DC, and the previous
    // object is put back before the DC is released.
    const HDC context = GetDC(control);
    const HGDIOBJ selected = SelectObject(context, state.fonts[i]);
    GetTextExtentPoint32W(context, text, length, &extent);
    SelectObject(context, selected);
    ReleaseDC(control, context);
    // For example, label 1 at 144 DPI is at least 128 * 1.5 = 192 wide and 16 * 1.5 = 24 high, and
    // wider if its text needs it.
    Place(dialog, label.id, state.Scaled(label.designed.left), state.Scaled(label.designed.top),
          std::max<int>(extent.cx, state.Scaled(label.designed.right)),
          std::max<int>(extent.cy, state.Scaled(label.designed.bottom)));
  }
  const HBITMAP oldLogo = state.logo;
  // The control takes the new bitmap before the old one is deleted.
  state.logo = LoadLogo(state.dpi);
  SendDlgItemMessageW(dialog, kAboutImage1, STM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(state.logo));
  if (oldLogo != nullptr) DeleteObject(oldLogo);
  Place(dialog, kAboutImage1, state.Scaled(8), state.Scaled(8), state.Scaled(160),
        state.Scaled(50));
  Place(dialog, IDOK, state.Scaled(216), state.Scaled(64), state.Scaled(75), state.Scaled(25));

  // The frame as it is: wine keeps it at the system's DPI on a monitor of another.
  RECT outer{};
  RECT inner{};
  GetWindowRect(dialog, &outer);
  GetClientRect(dialog, &inner);
  // Window size is the scaled client size plus the frame as measured now; with a client rect at
  // 0,0, the frame width is the outer width minus inner.right.
  SetWindowPos(dialog, nullptr, 0, 0,
               state.Scaled(kClientSize.cx) + outer.right - outer.left - inner.right,
               state.Scaled(kClientSize.cy) + outer.bottom - outer.top - inner.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetUp(HWND dialog, Dialog& state) {
  // The DPI must be read before Scale, which sizes everything from it.
  state.dpi = GetDpiForWindow(dialog);
  SetDlgItemTextW(dialog, kAboutLabel1, Wide(product::kMakerNotice).c_str());
  SetDlgItemTextW(dialog, kAboutLabel2, Wide(product::kMakerNames).c_str());
  SetDlgItemTextW(dialog, kAboutLabel3, Wide(product::kHomePage).c_str());
  SetDlgItemTextW(dialog, kAboutLabel4, Wide(product::kEmailAddress).c_str());
  Scale(dialog, state);
  NameControls(dialog);

  // Centred over the main window.
  RECT outer{};
  GetWindowRect(dialog, &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT owner{};
  // The dialog's size must already be final, so centring follows Scale.
  GetWindowRect(GetWindow(dialog, GW_OWNER), &owner);
  // For example, an owner spanning 100..900 and a dialog 300 wide put the dialog's left edge at
  // (100 + 900 - 300) / 2 = 350.
  SetWindowPos(dialog, nullptr, (owner.left + owner.right - width) / 2,
               (owner.top + owner.bottom - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it, so messages that arrive earlier see no state.
  auto* state = reinterpret_cast<Dialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetUp(dialog, *reinterpret_cast<Dialog*>(lParam));
      return TRUE;  // the focus on OK
    case WM_DPICHANGED: {
      if (state == nullptr) return FALSE;
      // The new DPI arrives in the high word of wParam. The window first takes the suggested
      // rectangle, and Scale then refits the size to the frame.
      state->dpi = HIWORD(wParam);
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(dialog, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      Scale(dialog, *state);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      for (const Label& label : kLabels) {
        // Labels without their own colour fall through to FALSE and get the default colouring.
        if (label.id != id || label.colour == kWindowText) continue;
        SetTextColor(reinterpret_cast<HDC>(wParam), label.colour);
        // The text background matches the button-face brush returned for the rest of the control.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      }
      return FALSE;
    }
    case WM_SETCURSOR: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
      if (id == kAboutImage1 || id == kAboutLabel3 || id == kAboutLabel4) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // A dialog procedure returns its message result through DWLP_MSGRESULT; TRUE there keeps
        // the default handling from replacing the hand cursor.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kAboutImage1:
        case kAboutLabel3:
          if (HIWORD(wParam) == STN_CLICKED) OpenHomePage(dialog);
          return TRUE;
        case kAboutLabel4:
          if (HIWORD(wParam) == STN_CLICKED) OpenMailLink(dialog);
          return TRUE;
        case IDOK:
        case IDCANCEL:  // the close box and Esc
          EndDialog(dialog, IDOK);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      if (state != nullptr) {
        // The fonts and the logo from the last Scale are freed here; the Dialog itself lives on
        // ShowAboutBox's stack.
        for (HFONT font : state->fonts) DeleteObject(font);
        DeleteObject(state->logo);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void ShowAboutBox(HWND owner) {
  // Lives for the whole modal loop, since DialogBoxParamW returns only after the dialog has been
  // destroyed.
  Dialog state;
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAboutDialog), owner, &Procedure,
                  reinterpret_cast<LPARAM>(&state));
}

}  // namespace brisolt
