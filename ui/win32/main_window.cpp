#include "ui/win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <exception>

#include "conversion/show_files.h"
#include "conversion/win32/wide_names.h"
#include "ui/product.h"
#include "ui/win32/about_dialog.h"
#include "ui/win32/resources.h"
#include "ui/win32/shell.h"

namespace brisolt {
namespace {

constexpr wchar_t kClassName[] = L"TForm1";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr SIZE kNarrowClient{312, 283};
constexpr SIZE kWideClient{687, 283};
constexpr SIZE kDesignedOuterSize{695, 325};  // what the window is centred for
constexpr int kExitStatusOfExit = 1;
constexpr UINT kConvertEnded = WM_APP + 1;
constexpr std::size_t kShownBytes = 1024;  // of a result line; the pane cuts it anyway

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

std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The working directory as the library names folders: UTF-8, without a trailing separator.
std::string WorkingDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
  if (length >= path.size()) {
    path.resize(length);
    length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
  }
  path.resize(length);
  if (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return Narrow(path);
}

// A result line as UTF-8 where it is that, else in the Central European code page that
// the input files were written in.
std::wstring DecodedResultLine(std::string_view line) {
  if (line.size() > kShownBytes) line = line.substr(0, kShownBytes);
  const int size = static_cast<int>(line.size());
  for (const UINT codePage : {static_cast<UINT>(CP_UTF8), 1250U}) {
    const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int length = MultiByteToWideChar(codePage, flags, line.data(), size, nullptr, 0);
    if (length == 0 && size != 0) continue;
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, line.data(), size, text.data(), length);
    return text;
  }
  return {};
}

// A multi-line edit would keep Tab for itself; the memos are read-only, so it moves on.
LRESULT CALLBACK LeaveTabToWindow(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR, DWORD_PTR) {
  LRESULT result = DefSubclassProc(control, message, wParam, lParam);
  if (message == WM_GETDLGCODE) result &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
  return result;
}

std::string WithFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

}  // namespace

bool TForm1::Register(HINSTANCE instance) {
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof kind;
  kind.lpfnWndProc = &TForm1::Procedure;
  kind.hInstance = instance;
  kind.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kApplicationIcon));
  kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  kind.lpszClassName = kClassName;
  return RegisterClassExW(&kind) != 0;
}

std::unique_ptr<TForm1> TForm1::Create(HINSTANCE instance, std::wstring dumpPath) {
  std::unique_ptr<TForm1> form(new TForm1(std::move(dumpPath)));
  HMENU menu = CreateMenu();
  AppendMenuW(menu, MF_STRING, kAbout1, L"About");
  // The window sizes itself once it knows its monitor's DPI.
  CreateWindowExW(0, kClassName, Wide(product::kMainCaption).c_str(), kStyle, CW_USEDEFAULT,
                  CW_USEDEFAULT, kDesignedOuterSize.cx, kDesignedOuterSize.cy, nullptr, menu,
                  instance, form.get());
  if (!IsWindow(form->window_)) return nullptr;
  form->dpi_ = GetDpiForWindow(form->window_);
  form->CreateControls();
  form->PlaceWindow();
  form->FormCreate();
  return form;
}

LRESULT CALLBACK TForm1::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = form->Handle(message, wParam, lParam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return result;
}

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

bool TForm1::PreTranslate(MSG& message) {
  if (message.message == WM_KEYDOWN && message.wParam == VK_F12 && !dumpPath_.empty() &&
      (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
    DumpControls();
    return true;
  }
  // During a run the window takes no input but the close box.
  if (job_ && (message.hwnd == window_ || IsChild(window_, message.hwnd)) &&
      ((message.message >= WM_KEYDOWN && message.message <= WM_DEADCHAR) ||
       (message.message >= WM_LBUTTONDOWN && message.message <= WM_MOUSELAST))) {
    return true;
  }
  // Enter presses the button that has the focus, as Space does.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
      (message.hwnd == Button1 || message.hwnd == Button2 || message.hwnd == Button3 ||
       message.hwnd == CheckBox1)) {
    SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
  }
  return IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (Memo2 == nullptr) break;
      // The focus comes back to the control that had it, as a dialog's does.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (IsChild(window_, GetFocus())) lastFocus_ = GetFocus();
        return 0;
      }
      FormCreate();
      SetFocus(lastFocus_ != nullptr && IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)
                   ? lastFocus_
                   : GetNextDlgTabItem(window_, nullptr, FALSE));
      return 0;
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == Memo2 && header->code == LVN_GETDISPINFOW) {
        ResultText(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      // The read-only memos keep the colours of a text field.
      if (reinterpret_cast<HWND>(lParam) == Memo1 || reinterpret_cast<HWND>(lParam) == Memo3) {
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_SETCURSOR:
      if (job_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      if (reinterpret_cast<HWND>(wParam) == Image1) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case kConvertEnded:
      FinishConvert();
      return 0;
    case WM_CLOSE:
      // Closing during a run cancels it; the window closes once the run has stopped.
      if (job_) {
        closeAfterRun_ = true;
        job_->Cancel();
        return 0;
      }
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      job_.reset();
      DeleteObject(font_);
      DeleteObject(editFont_);
      DeleteObject(logo_);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void TForm1::Command(int id, int code) {
  if (job_) return;  // during a run the window takes no commands
  switch (id) {
    case kButton3:
      if (code == BN_CLICKED) Button3Click();
      break;
    case kButton1:
      if (code == BN_CLICKED) Button1Click();
      break;
    case kButton2:
      if (code == BN_CLICKED) Button2Click();
      break;
    case kCheckBox1:
      if (code == BN_CLICKED) FormCreate();
      break;
    case kImage1:
      if (code == STN_CLICKED) OpenHomePage(window_);
      break;
    case kAbout1:
      ShowAboutBox(window_);
      break;
    default:
      break;
  }
}

void TForm1::Button3Click() {
  std::string failure;
  try {
    listedDirectory_ = WorkingDirectory();
    ShowFiles(views_, listedDirectory_);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  ShowViews();
  if (!failure.empty()) ShowError(failure);
}

// The run works on the window's views on a thread of its own; until it ends the pane shows
// no results.
void TForm1::Button1Click() {
  views_.outputName = Narrow(WindowText(Edit1));
  ListView_SetItemCountEx(Memo2, 0, 0);
  job_ = std::make_unique<ConvertJob>(
      views_, listedDirectory_, [window = window_] { PostMessageW(window, kConvertEnded, 0, 0); });
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  job_->Start();
}

// At once, as designed: nothing is asked and nothing saved.
void TForm1::Button2Click() { std::_Exit(kExitStatusOfExit); }

void TForm1::FinishConvert() {
  if (!job_) return;
  job_->Wait();
  const std::unique_ptr<ConvertJob> job = std::move(job_);
  ShowViews();
  const std::size_t lines = views_.results.size();
  ListView_SetItemCountEx(Memo2, lines > INT_MAX ? INT_MAX : static_cast<int>(lines), 0);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  if (closeAfterRun_) {
    DestroyWindow(window_);
    return;
  }
  // A cancel the user asked for is no error: the status text says what became of the output.
  if (job->failure() && !job->cancelled()) ShowError(job->failure()->what());
}

void TForm1::ShowViews() {
  SendMessageW(ListBox1, WM_SETREDRAW, FALSE, 0);
  SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0);
  for (const FileListEntry& entry : views_.fileList) {
    SendMessageW(ListBox1, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Wide(entry.shownName).c_str()));
  }
  SendMessageW(ListBox1, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(ListBox1, nullptr, TRUE);
  SetWindowTextW(Memo1, Wide(views_.countDisplay).c_str());
  std::string errors;
  for (const std::string& name : views_.errorList) errors += name + "\r\n";
  SetWindowTextW(Memo3, Wide(errors).c_str());

  // The status label is sized to its text.
  const std::wstring status = Wide(views_.statusText);
  SetWindowTextW(Label1, status.c_str());
  SIZE extent{};
  if (HDC context = GetDC(Label1)) {
    const HGDIOBJ old = SelectObject(context, font_);
    GetTextExtentPoint32W(context, status.c_str(), static_cast<int>(status.size()), &extent);
    SelectObject(context, old);
    ReleaseDC(Label1, context);
  }
  SetWindowPos(Label1, nullptr, 0, 0, extent.cx, extent.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  EnableWindow(Button1, views_.conversionEnabled);
  EnableWindow(Edit1, views_.conversionEnabled);
}

void TForm1::ShowError(const std::string& message) {
  MessageBoxW(window_, Wide(WithFullStop(message)).c_str(),
              Wide(product::kApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
}

void TForm1::ResultText(NMLVDISPINFOW& info) {
  if ((info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) return;
  const auto row = static_cast<std::size_t>(info.item.iItem);
  std::wstring text;
  if (!job_ && row < views_.results.size()) text = DecodedResultLine(views_.results.Line(row));
  const std::size_t room = static_cast<std::size_t>(info.item.cchTextMax) - 1;
  if (text.size() > room) text.resize(room);
  wmemcpy(info.item.pszText, text.c_str(), text.size() + 1);
}

// What each control shows, one "Name: text" a line, written whole so that a reader never
// sees half of it.
void TForm1::DumpControls() const {
  std::string dump;
  const auto line = [&dump](const char* name, const std::wstring& text) {
    dump += std::string(name) + ": " + Narrow(text) + "\n";
  };
  const auto flag = [](bool on) { return std::wstring(on ? L"yes" : L"no"); };
  RECT client{};
  GetClientRect(window_, &client);
  line("Caption", WindowText(window_));
  line("Client", std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom));
  struct Control {
    const char* name;
    HWND control;
  };
  const HWND focus = GetFocus();
  for (const Control& control :
       {Control{"Button3", Button3}, Control{"Button1", Button1}, Control{"Edit1", Edit1},
        Control{"Memo1", Memo1}, Control{"CheckBox1", CheckBox1}, Control{"Label1", Label1},
        Control{"ListBox1", ListBox1}, Control{"Memo3", Memo3}, Control{"Button2", Button2},
        Control{"Memo2", Memo2}, Control{"Image1", Image1}}) {
    if (focus == control.control) line("Focus", Wide(control.name));
  }
  line("Button1 enabled", flag(IsWindowEnabled(Button1)));
  line("Edit1 enabled", flag(IsWindowEnabled(Edit1)));
  line("Edit1", WindowText(Edit1));
  line("Memo1", WindowText(Memo1));
  line("CheckBox1 checked", flag(SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED));
  line("Label1", WindowText(Label1));
  const auto items = SendMessageW(ListBox1, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < items; ++i) {
    std::wstring item(static_cast<std::size_t>(SendMessageW(ListBox1, LB_GETTEXTLEN, i, 0)) + 1,
                      L'\0');
    item.resize(static_cast<std::size_t>(
        SendMessageW(ListBox1, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
    line("ListBox1", item);
  }
  std::wstring errors = WindowText(Memo3);
  for (std::size_t end; (end = errors.find(L"\r\n")) != std::wstring::npos;
       errors.erase(0, end + 2)) {
    line("Memo3", errors.substr(0, end));
  }
  line("Memo2 visible", flag(IsWindowVisible(Memo2)));
  line("Image1 visible", flag(IsWindowVisible(Image1)));
  const int rows = ListView_GetItemCount(Memo2);
  line("Memo2 rows", std::to_wstring(rows));
  for (int row = 0; row < rows && row < 50; ++row) {
    wchar_t text[kShownBytes + 1] = {};
    ListView_GetItemText(Memo2, row, 0, text, static_cast<int>(std::size(text)));
    line("Memo2", text);
  }
  const std::wstring part = dumpPath_ + L".part";
  HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  const bool whole =
      WriteFile(file, dump.data(), static_cast<DWORD>(dump.size()), &written, nullptr) != FALSE &&
      written == dump.size();
  if (CloseHandle(file) != FALSE && whole) {
    MoveFileExW(part.c_str(), dumpPath_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
}

}  // namespace brisolt
