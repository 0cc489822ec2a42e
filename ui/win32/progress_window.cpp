/*
 * Shows a run's progress in a small popup window centred over its owner, with three status lines,
 * a bar and a Cancel button. Create registers nothing itself, so Register must succeed first. The
 * object reaches Procedure through the creation parameter and the window's user data. Show is
 * called with each progress report to turn it into texts, bar position or a running marquee.
 * Cancel runs the given callback at most once, and PreTranslate gives the window dialog keyboard
 * handling in the caller's message loop.
 */
#include "ui/win32/progress_window.h"

#include <commctrl.h>

#include "conversion/progress_texts.h"
#include "conversion/win32/wide_names.h"
#include "ui/product.h"
#include "ui/win32/form_design.h"

namespace brisolt {
namespace {

constexpr wchar_t kClassName[] = L"BrisoltProgress";
// Design sizes in pixels at 96 DPI, scaled to the owner's DPI when the window is built.
constexpr int kWidth = 360, kLine = 18, kMargin = 12, kBarHeight = 16, kButtonWidth = 80,
              kButtonHeight = 25;
// The bar counts from 0 to 1000, the range of the permille value Show passes to it.
constexpr int kBarRange = 1000;

}  // namespace

bool ProgressWindow::Register(HINSTANCE instance) {
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof kind;
  kind.lpfnWndProc = &ProgressWindow::Procedure;
  kind.hInstance = instance;
  kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  kind.lpszClassName = kClassName;
  return RegisterClassExW(&kind) != 0;
}

// The owner's DPI is read once here, so every size is fixed for that DPI. Returns nullptr when the
// window could not be created.
std::unique_ptr<ProgressWindow> ProgressWindow::Create(HWND owner, HFONT font,
                                                       std::function<void()> cancel) {
  // Passed as the creation parameter, which Procedure stores at WM_NCCREATE.
  std::unique_ptr<ProgressWindow> progress(new ProgressWindow(std::move(cancel)));
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
  const UINT dpi = GetDpiForWindow(owner);
  const auto scaled = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // With the design numbers this is 12 + 3 × 18 + 6 + 16 + 10 + 25 + 12 = 135, which is 270 pixels
  // at 192 DPI.
  const int clientHeight = kMargin + 3 * kLine + 6 + kBarHeight + 10 + kButtonHeight + kMargin;
  RECT frame{0, 0, scaled(kWidth), scaled(clientHeight)};
  // Grows the client rectangle to the outer frame at the same DPI, so the client keeps the scaled
  // size.
  AdjustWindowRectExForDpi(&frame, style, FALSE, WS_EX_DLGMODALFRAME, dpi);
  RECT over{};
  GetWindowRect(owner, &over);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, Wide(product::kApplicationTitle).c_str(), style,
                  (over.left + over.right - width) / 2, (over.top + over.bottom - height) / 2,
                  width, height, owner, nullptr, instance, progress.get());
  // window_ is set only by Procedure. WM_NCDESTROY clears it again when creation fails after
  // WM_NCCREATE, so this check covers both cases, and the object is freed on return.
  if (progress->window_ == nullptr) return nullptr;

  // A font of its own: the owner's is made again, and the old one deleted, at a change of DPI.
  LOGFONTW design{};
  GetObjectW(font, sizeof design, &design);
  progress->font_ = CreateFontIndirectW(&design);
  const auto place = [&](const wchar_t* kind, const wchar_t* text, DWORD controlStyle, int id,
                         int left, int top, int controlWidth, int controlHeight) {
    HWND control = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | controlStyle,
                                   scaled(left), scaled(top), scaled(controlWidth),
                                   scaled(controlHeight), progress->window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                   nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(progress->font_), FALSE);
    return control;
  };
  // With a 360 width and 12 margins this is 336, and the Cancel button's left edge is 360 − 12 −
  // 80 = 268.
  const int inner = kWidth - 2 * kMargin;
  // Names may hold '&': no prefix; a long one ends in an ellipsis instead of being cut.
  constexpr DWORD label = SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY;
  progress->doing_ = place(L"STATIC", L"", label, 0, kMargin, kMargin, inner, kLine);
  progress->count_ = place(L"STATIC", L"", label, 0, kMargin, kMargin + kLine, inner, kLine);
  progress->rate_ = place(L"STATIC", L"", label, 0, kMargin, kMargin + 2 * kLine, inner, kLine);
  const int barTop = kMargin + 3 * kLine + 6;
  progress->bar_ = place(PROGRESS_CLASSW, L"", 0, 0, kMargin, barTop, inner, kBarHeight);
  SendMessageW(progress->bar_, PBM_SETRANGE32, 0, kBarRange);
  progress->cancelButton_ =
      place(L"BUTTON", L"Cancel", WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL,
            kWidth - kMargin - kButtonWidth, barTop + kBarHeight + 10, kButtonWidth, kButtonHeight);

  progress->tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, TTS_NOPREFIX, 0, 0, 0,
                                   0, progress->window_, nullptr, instance, nullptr);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_SUBCLASS lets the tip watch the label's mouse messages itself. SS_NOTIFY is needed because
  // a static control without it leaves the mouse to its parent.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = progress->window_;
  tool.uId = reinterpret_cast<UINT_PTR>(progress->doing_);
  // The text is asked for through TTN_GETDISPINFOW each time the tip shows, so it follows the
  // latest nameOnDisk_.
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(progress->tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

  ShowWindow(progress->window_, SW_SHOW);
  SetFocus(progress->cancelButton_);
  return progress;
}

// The window goes first, so no control still uses the font when it is deleted.
ProgressWindow::~ProgressWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

LRESULT CALLBACK ProgressWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  // Messages before WM_NCCREATE find no user data and go straight to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* progress =
        static_cast<ProgressWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    progress->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(progress));
  }
  auto* progress = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (progress != nullptr) {
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) progress->Cancel();
        return 0;
      // Closing only cancels the run. The window stays until this object is destroyed.
      case WM_CLOSE:
        progress->Cancel();
        return 0;
      case WM_NOTIFY:
        if (auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            tip->hdr.code == TTN_GETDISPINFOW) {
          // The full name, which the label may cut short with an ellipsis.
          tip->lpszText = progress->nameOnDisk_.data();
        }
        return 0;
      // Clears the pointer so no later message reaches a destroyed object. The window_ member
      // being cleared also keeps the destructor from destroying the window twice.
      case WM_NCDESTROY:
        progress->window_ = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The window stays until the run has stopped, which may take a moment; Cancel says it was
// heard by going grey.
void ProgressWindow::Cancel() {
  // An empty callback means Cancel was already handled, so later clicks, Esc or Close do nothing.
  if (!cancel_) return;
  EnableWindow(cancelButton_, FALSE);
  // A moved-from std::function is left unspecified, hence the explicit reset. The callback runs
  // from this local copy, so nothing of the object is touched after it.
  const std::function<void()> cancel = std::move(cancel_);
  cancel_ = nullptr;
  cancel();
}

void ProgressWindow::Show(const ConvertProgress& progress, double seconds) {
  const ProgressTexts texts = ProgressTextsOf(progress, seconds);
  SetWindowTextW(doing_, Wide(texts.doing).c_str());
  nameOnDisk_ = Wide(texts.nameOnDisk);
  SetWindowTextW(count_, Wide(texts.count).c_str());
  // Without a rate, the label keeps the last rate shown.
  if (texts.rate) SetWindowTextW(rate_, Wide(*texts.rate).c_str());
  // The style and marquee change only when the busy state flips, not on every report.
  if (texts.busy != busy_) {
    // Syncing takes as long as it takes: the bar runs to and fro instead of sitting full.
    busy_ = texts.busy;
    const LONG_PTR style = GetWindowLongPtrW(bar_, GWL_STYLE);
    SetWindowLongPtrW(bar_, GWL_STYLE, busy_ ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
    SendMessageW(bar_, PBM_SETMARQUEE, busy_ ? TRUE : FALSE, 0);
  }
  if (!busy_) SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(texts.permille), 0);
}

bool ProgressWindow::PreTranslate(MSG& message) {
  // Only messages for this window or its controls are taken. IsDialogMessageW then gives Tab, and
  // Enter on the default Cancel button, while Esc arrives as IDCANCEL.
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  return IsDialogMessageW(window_, &message) != FALSE;
}

std::string ProgressWindow::Dump() const {
  using form_design::WindowText;
  const auto position = SendMessageW(bar_, PBM_GETPOS, 0, 0);
  // While the bar runs as a marquee its position means nothing, so "busy" is written instead.
  return "Progress: " + Narrow(WindowText(doing_)) + "\nProgress count: " +
         Narrow(WindowText(count_)) + "\nProgress rate: " + Narrow(WindowText(rate_)) +
         "\nProgress bar: " + (busy_ ? std::string("busy") : std::to_string(position)) +
         "\nProgress Cancel enabled: " + (IsWindowEnabled(cancelButton_) ? "yes" : "no") + "\n";
}

}  // namespace brisolt
