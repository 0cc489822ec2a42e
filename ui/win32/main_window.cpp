#include "ui/win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <climits>
#include <cstdlib>
#include <exception>

#include "conversion/show_files.h"
#include "conversion/shell_errors.h"
#include "conversion/shown_name.h"
#include "conversion/win32/stream_names.h"
#include "conversion/win32/wide_names.h"
#include "ui/product.h"
#include "ui/win32/about_dialog.h"
#include "ui/win32/command_ids.h"
#include "ui/win32/folder_chooser.h"
#include "ui/win32/form_design.h"
#include "ui/win32/resources.h"
#include "ui/win32/shell.h"
#include "ui/win32/working_folder.h"

namespace brisolt {
namespace {

using namespace form_design;

constexpr wchar_t kClassName[] = L"TForm1";
constexpr int kExitStatusOfExit = 1;
constexpr UINT kConvertEnded = WM_APP + 1;
// Broken where the designed list's width does: the system would break "Ctrl+O" at its "+".
constexpr wchar_t kFileListHint[] = L"Drop a folder\nhere, or press\nCtrl+O";
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressEveryMs = 50;
constexpr ULONGLONG kProgressWindowAfterMs = 500;  // until then the wait cursor says enough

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
  ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'O', kChooseFolder}, {FCONTROL | FVIRTKEY, 'Q', kQuit}};
  form->keys_ = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
  DragAcceptFiles(form->window_, TRUE);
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
  const bool progressWindow = progress_ && (message.hwnd == progress_->handle() ||
                                            IsChild(progress_->handle(), message.hwnd));
  if (message.message == WM_KEYDOWN && message.wParam == VK_F12 && !dumpPath_.empty() &&
      (message.hwnd == window_ || IsChild(window_, message.hwnd) || progressWindow)) {
    DumpControls();
    return true;
  }
  if (progressWindow) return progress_->PreTranslate(message);
  if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN ||
      message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN ||
      message.message == WM_NCLBUTTONDOWN) {
    HideCopyNote();  // the note has been seen
  }
  if (!job_ && message.hwnd == Memo2 && ResultsPaneKey(message)) return true;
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
  if (TranslateAcceleratorW(window_, keys_, &message) != 0) return true;
  return IsDialogMessageW(window_, &message) != FALSE;
}

void TForm1::ListAtStart() {
  Button3Click();
  if (IsWindowEnabled(Button1)) SetFocus(Button1);
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; HandleControlsMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_ACTIVATE:
      if (Memo2 == nullptr) break;
      // The focus comes back to the control that had it, as a dialog's does.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HideCopyNote();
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
      if (header->hwndFrom == Memo2 && header->code == NM_CUSTOMDRAW) {
        return DrawResultRow(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
      }
      return 0;
    }
    case WM_SETCURSOR:
      if (job_) {
        // Once the progress window is there, Cancel can be clicked.
        SetCursor(LoadCursorW(nullptr, progress_ ? IDC_APPSTARTING : IDC_WAIT));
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
    case kCopyDone:
      copy_.Finish(window_);
      return 0;
    case WM_TIMER:
      if (wParam == kProgressTimer) ShowProgress();
      if (wParam == kCopyNoteTimer) HideCopyNote();
      return 0;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wParam);
      // The first file or folder of the drop, as the Qt window takes it.
      std::wstring path(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
      path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
      DragFinish(drop);
      if (!path.empty()) OpenFolder(path);
      return 0;
    }
    case WM_CONTEXTMENU:
      ShowContextMenu(reinterpret_cast<HWND>(wParam), lParam);
      return 0;
    case WM_QUERYENDSESSION:
      // Restart Manager asks so before an installer replaces or removes brisolt.exe: it may
      // close, and starts again in the same folder after an upgrade.
      if ((lParam & ENDSESSION_CLOSEAPP) != 0) {
        RegisterApplicationRestart(
            (L"\"" + Wide(WorkingDirectory()) + L"\"").c_str(),
            RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT);
      }
      return TRUE;
    case WM_ENDSESSION:
      // The process may end once this returns: a run stops here, its output left as cancelled.
      if (wParam != FALSE) {
        if (job_) {
          job_->Cancel();
          job_->Wait();
        }
        DestroyWindow(window_);
      }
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
      progress_.reset();
      DestroyAcceleratorTable(keys_);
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
    case kChooseFolder:
      ChooseFolder1Click();
      break;
    case kOpenOutput:
      OpenOutput1Click();
      break;
    case kShowOutput:
      ShowOutput1Click();
      break;
    case kCopyResults:
      CopyResults();
      break;
    case kSelectAllResults:
      SelectAllResults();
      break;
    case kQuit:
      // As the close box: the window closes and Brisolt ends with status 0.
      PostMessageW(window_, WM_CLOSE, 0, 0);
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
  if (!failure.empty()) ShowListingError(failure);
}

void TForm1::OpenFolder(const std::wstring& path) {
  if (job_) return;
  try {
    EnterFolder(path);
  } catch (const std::exception& error) {
    ShowError(error.what());
    return;
  }
  if (!SameFolder(WorkingDirectory(), listedDirectory_)) StartFresh();
  Button3Click();
  // The next step is Convert, once the listing has enabled it.
  if (IsWindowEnabled(Button1)) SetFocus(Button1);
}

// Another folder's listing owes nothing to the last one: no results, errors, status or
// output of it stay, and Convert waits for a listing that succeeds.
void TForm1::StartFresh() {
  copy_.Stop();
  brisolt::StartFresh(views_);
  ListView_SetItemCountEx(Memo2, 0, 0);
  OutputKnown(false);
  ShowViews();
}

void TForm1::ChooseFolder1Click() {
  const std::wstring chosen = ChooseFolder(window_, Wide(WorkingDirectory()));
  if (!chosen.empty()) OpenFolder(chosen);
}

void TForm1::OpenOutput1Click() {
  if (output_.empty()) return;
  if (!OpenFile(window_, output_)) {
    ShowError(NoProgramToOpen(Narrow(output_)).what());
  }
}

void TForm1::ShowOutput1Click() {
  if (output_.empty()) return;
  if (!ShowInFolder(output_)) {
    ShowError(NoProgramToShowInFolder(Narrow(output_)).what());
  }
}

// The file list's menu and the results pane's, as the Qt window has them; by the mouse
// where it was clicked, by the keyboard under the control's corner.
void TForm1::ShowContextMenu(HWND control, LPARAM where) {
  if (job_ || (control != ListBox1 && control != Memo2)) return;
  POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  if (at.x == -1 && at.y == -1) {  // by the keyboard
    RECT area{};
    GetWindowRect(control, &area);
    at = {area.left + 4, area.top + 4};
  }
  HMENU menu = CreatePopupMenu();
  const UINT output = output_.empty() ? MF_GRAYED : MF_ENABLED;
  if (control == ListBox1) {
    AppendMenuW(menu, MF_STRING, kChooseFolder, L"Choose Folder\u2026");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  } else {
    const UINT selected = ListView_GetSelectedCount(Memo2) > 0 ? MF_ENABLED : MF_GRAYED;
    const UINT rows = ListView_GetItemCount(Memo2) > 0 ? MF_ENABLED : MF_GRAYED;
    AppendMenuW(menu, MF_STRING | selected, kCopyResults, L"&Copy\tCtrl+C");
    AppendMenuW(menu, MF_STRING | rows, kSelectAllResults, L"Select &All\tCtrl+A");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  }
  AppendMenuW(menu, MF_STRING | output, kOpenOutput, L"Open Output");
  AppendMenuW(menu, MF_STRING | output, kShowOutput, L"Show Output in Folder");
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window_,
                 nullptr);
  DestroyMenu(menu);
}

void TForm1::OutputKnown(bool known) { output_ = known ? OutputPath() : std::wstring(); }

// The output where the run put it, as the shell takes it: its full path.
std::wstring TForm1::OutputPath() const {
  const std::wstring joined = Wide(views_.writtenOutput.path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(joined.c_str(), static_cast<DWORD>(full.size()), full.data(),
                                  nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(joined.c_str(), length, full.data(), nullptr);
  }
  if (length == 0) return joined;
  full.resize(length);
  return full;
}

// The run works on the window's views on a thread of its own; until it ends the pane shows
// no results.
void TForm1::Button1Click() {
  views_.outputName = Narrow(WindowText(Edit1));
  copy_.Stop();
  try {
    RefuseStreamName(views_.outputName);
  } catch (const std::exception& error) {
    ShowError(error.what());
    return;
  }
  ListView_SetItemCountEx(Memo2, 0, 0);
  OutputKnown(false);
  job_ = std::make_unique<ConvertJob>(
      views_, listedDirectory_, [window = window_] { PostMessageW(window, kConvertEnded, 0, 0); });
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  runStart_ = GetTickCount64();
  SetTimer(window_, kProgressTimer, kProgressEveryMs, nullptr);
  job_->Start();
}

void TForm1::ShowProgress() {
  if (!job_) return;
  const ULONGLONG elapsed = GetTickCount64() - runStart_;
  if (!progress_ && elapsed >= kProgressWindowAfterMs) {
    progress_ = ProgressWindow::Create(window_, font_, [this] {
      if (job_) job_->Cancel();
    });
  }
  if (progress_) progress_->Show(job_->Progress(), static_cast<double>(elapsed) / 1000.0);
}

// At once, as designed: nothing is asked and nothing saved.
void TForm1::Button2Click() { std::_Exit(kExitStatusOfExit); }

void TForm1::FinishConvert() {
  if (!job_) return;
  job_->Wait();
  const std::unique_ptr<ConvertJob> job = std::move(job_);
  KillTimer(window_, kProgressTimer);
  progress_.reset();
  ShowViews();
  const std::size_t lines = views_.results.size();
  ListView_SetItemCountEx(Memo2, lines > INT_MAX ? INT_MAX : static_cast<int>(lines), 0);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  OutputKnown(!job->failure());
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
  SetWindowTextW(Label1, Wide(views_.statusText).c_str());
  SizeToText(Label1);

  EnableWindow(Button1, views_.conversionEnabled);
  EnableWindow(Edit1, views_.conversionEnabled);
}

// Names as the system spells them: ShownName's escapes would double each backslash of a path.
void TForm1::ShowError(const std::string& message) {
  MessageBoxW(window_, Wide(WithFullStop(message)).c_str(),
              Wide(product::kApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
}

void TForm1::ShowListingError(const std::string& message) {
  const std::wstring text = Wide(WithFullStop(message));
  const std::wstring title = Wide(product::kApplicationTitle);
  const TASKDIALOG_BUTTON choose[] = {{kChooseFolder, L"&Choose Folder\u2026"}};
  TASKDIALOGCONFIG box{};
  box.cbSize = sizeof box;
  box.hwndParent = window_;
  box.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  box.dwCommonButtons = TDCBF_OK_BUTTON;
  box.pszWindowTitle = title.c_str();
  box.pszMainIcon = TD_ERROR_ICON;
  box.pszContent = text.c_str();
  box.pButtons = choose;
  box.cButtons = 1;
  box.nDefaultButton = IDOK;
  int pressed = IDOK;
  if (FAILED(TaskDialogIndirect(&box, &pressed, nullptr, nullptr))) {
    ShowError(message);  // without the task dialog, the plain box
    return;
  }
  if (pressed == kChooseFolder) ChooseFolder1Click();
}

// An empty file list says how to fill it, in the list itself.
LRESULT CALLBACK TForm1::FileListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR form) {
  const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
  if (message != WM_PAINT || SendMessageW(list, LB_GETCOUNT, 0, 0) != 0) return result;
  auto& self = *reinterpret_cast<TForm1*>(form);
  HDC context = GetDC(list);
  const HGDIOBJ old = SelectObject(context, self.font_);
  RECT area{};
  GetClientRect(list, &area);
  InflateRect(&area, -self.Scaled(4), -self.Scaled(4));
  RECT text = area;
  DrawTextW(context, kFileListHint, -1, &text, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  OffsetRect(&text, (area.right - text.right) / 2 - text.left + area.left,
             (area.bottom - area.top - (text.bottom - text.top)) / 2);
  SetTextColor(context, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(context, TRANSPARENT);
  DrawTextW(context, kFileListHint, -1, &text, DT_CENTER | DT_WORDBREAK);
  SelectObject(context, old);
  ReleaseDC(list, context);
  return result;
}

}  // namespace brisolt
