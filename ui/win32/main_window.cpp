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
#include "ui/win32/form_design.h"
#include "ui/win32/resources.h"
#include "ui/win32/shell.h"

namespace brisolt {
namespace {

using namespace form_design;

constexpr wchar_t kClassName[] = L"TForm1";
constexpr int kExitStatusOfExit = 1;
constexpr UINT kConvertEnded = WM_APP + 1;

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
  if (LRESULT result = 0; HandleControlsMessage(message, wParam, lParam, result)) return result;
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

}  // namespace brisolt
