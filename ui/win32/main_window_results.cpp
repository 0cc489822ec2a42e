#include "ui/win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "conversion/shown_line.h"
#include "ui/win32/form_design.h"

// The results pane: a list of the result lines that draws each row whole, selects many,
// copies them and scrolls across to the end of the longest line in view.
namespace brisolt {
namespace {

using namespace form_design;

constexpr int kScrollAcrossStep = 24;  // pixels at 96 DPI a Left or Right key, a few characters
constexpr int kRowTextMargin = 6;      // pixels at 96 DPI either side of a row's text
constexpr UINT kCopyNoteMs = 10'000;   // long enough to read a path

// A result line as the results pane shows it, decoded as ShownResultLine says.
std::wstring DecodedResultLine(std::string_view line) {
  const ShownLine shown = ShownResultLine(line, kShownBytes);
  const int size = static_cast<int>(shown.bytes.size());
  const UINT codePage = shown.utf8 ? CP_UTF8 : 1250U;
  const int length = MultiByteToWideChar(codePage, 0, shown.bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, shown.bytes.data(), size, text.data(), length);
  if (shown.cut) text += L'\u2026';
  return text;
}

// What may select many rows at once is drawn once, after it: a list that redraws meanwhile
// repaints row by row, which held wine's list 43 s on 500,000 rows.
template <class Change>
LRESULT DrawnOnceAfter(HWND list, Change change) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  const LRESULT result = change();
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, FALSE);
  return result;
}

}  // namespace

std::wstring TForm1::ShownRow(int row) const {
  const auto at = static_cast<std::size_t>(row);
  if (job_ || row < 0 || at >= views_.results.size()) return {};
  return DecodedResultLine(views_.results.Line(at));
}

void TForm1::ResultText(NMLVDISPINFOW& info) const {
  if ((info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) return;
  std::wstring text = ShownRow(info.item.iItem);
  const std::size_t room = static_cast<std::size_t>(info.item.cchTextMax) - 1;
  if (text.size() > room) text.resize(room);
  wmemcpy(info.item.pszText, text.c_str(), text.size() + 1);
}

// Each row is drawn here, whole: the list itself draws no more than 259 characters of a row,
// however wide its column.
LRESULT TForm1::DrawResultRow(NMLVCUSTOMDRAW& draw) const {
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const int row = static_cast<int>(draw.nmcd.dwItemSpec);
  RECT bounds{};
  bounds.left = LVIR_BOUNDS;
  if (SendMessageW(Memo2, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&bounds)) == FALSE) {
    return CDRF_DODEFAULT;
  }
  const UINT state = ListView_GetItemState(Memo2, row, LVIS_SELECTED | LVIS_FOCUSED);
  const bool focused = GetFocus() == Memo2;
  int background = COLOR_WINDOW;
  int foreground = COLOR_WINDOWTEXT;
  if ((state & LVIS_SELECTED) != 0) {  // out of focus, as a list shows its kept selection
    background = focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    foreground = focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
  }
  const HDC context = draw.nmcd.hdc;
  FillRect(context, &bounds, GetSysColorBrush(background));
  SetTextColor(context, GetSysColor(foreground));
  SetBkMode(context, TRANSPARENT);
  const std::wstring text = ShownRow(row);
  RECT line = bounds;
  line.left += Scaled(kRowTextMargin);
  DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &line,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  const bool focusHidden = (SendMessageW(Memo2, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
  if (focused && (state & LVIS_FOCUSED) != 0 && !focusHidden) DrawFocusRect(context, &bounds);
  return CDRF_SKIPDEFAULT;
}

// The column is as wide as the widest line in view, and at least the pane: the pane scrolls
// across to the end of the longest line on screen, and a row is never cut short before it.
void TForm1::FitResultsColumn() {
  RECT pane{};
  GetClientRect(Memo2, &pane);
  int widest = pane.right;
  const int rows = ListView_GetItemCount(Memo2);
  const int top = ListView_GetTopIndex(Memo2);
  const int last = std::min(rows, top + ListView_GetCountPerPage(Memo2) + 1);
  for (int row = top; row < last; ++row) {
    widest = std::max(widest, ListView_GetStringWidth(Memo2, ShownRow(row).c_str()) +
                                  2 * Scaled(kRowTextMargin));
  }
  if (widest == columnWidth_) return;
  columnWidth_ = widest;
  ListView_SetColumnWidth(Memo2, 0, widest);
}

void TForm1::SelectAllResults() {
  LVITEMW selected{};
  selected.stateMask = LVIS_SELECTED;
  selected.state = LVIS_SELECTED;
  DrawnOnceAfter(Memo2, [&] {
    return SendMessageW(Memo2, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(&selected));
  });
}

// Keys and Shift+click may select many rows (Shift+End); after whatever moves the rows in
// view, the column follows them.
LRESULT CALLBACK TForm1::ResultsPaneProcedure(HWND pane, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR, DWORD_PTR form) {
  if (message == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
    // Along the lines, as in a text field; the list itself would move nowhere.
    const int step = reinterpret_cast<TForm1*>(form)->Scaled(kScrollAcrossStep);
    ListView_Scroll(pane, wParam == VK_LEFT ? -step : step, 0);
    return 0;
  }
  const auto handle = [&] { return DefSubclassProc(pane, message, wParam, lParam); };
  const LRESULT result =
      message == WM_KEYDOWN || (message == WM_LBUTTONDOWN && (wParam & MK_SHIFT) != 0)
          ? DrawnOnceAfter(pane, handle)
          : handle();
  if (message == WM_KEYDOWN && wParam == VK_HOME) {  // back to the lines' start as well
    SCROLLINFO across{};
    across.cbSize = sizeof across;
    across.fMask = SIF_POS;
    if (GetScrollInfo(pane, SB_HORZ, &across) != FALSE) ListView_Scroll(pane, -across.nPos, 0);
  }
  switch (message) {
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SIZE:
    case LVM_SETITEMCOUNT:
    case LVM_ENSUREVISIBLE:
      reinterpret_cast<TForm1*>(form)->FitResultsColumn();
      break;
    default:
      break;
  }
  return result;
}

bool TForm1::ResultsPaneKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || (GetKeyState(VK_CONTROL) & 0x8000) == 0) return false;
  if (message.wParam == 'C') {
    CopyResults();
    return true;
  }
  if (message.wParam == 'A') {
    SelectAllResults();
    return true;
  }
  return false;
}

// The selected rows as ranges: after Ctrl+A, one range, not a row at a time.
void TForm1::CopyResults() {
  const int rows = ListView_GetItemCount(Memo2);
  const UINT selected = ListView_GetSelectedCount(Memo2);
  ResultsCopy::Rows ranges;
  if (rows > 0 && selected == static_cast<UINT>(rows)) {
    ranges.emplace_back(0, static_cast<std::size_t>(rows) - 1);
  } else {
    for (int row = ListView_GetNextItem(Memo2, -1, LVNI_SELECTED); row != -1;
         row = ListView_GetNextItem(Memo2, row, LVNI_SELECTED)) {
      const auto at = static_cast<std::size_t>(row);
      if (!ranges.empty() && ranges.back().second + 1 == at) {
        ranges.back().second = at;
      } else {
        ranges.emplace_back(at, at);
      }
    }
  }
  const std::wstring said = copy_.Copy(window_, kCopyDone, views_.results, ranges, output_);
  if (!said.empty()) ShowCopyNote(said);
}

// As the Qt window tells it, in a tip over the pane: the status text stays the run's.
void TForm1::CreateCopyNote() {
  copyNote_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, window_,
                              nullptr, nullptr, nullptr);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Memo2);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(copyNote_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm1::ShowCopyNote(const std::wstring& message) {
  copyNoteText_ = message;
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Memo2);
  tool.lpszText = copyNoteText_.data();
  SendMessageW(copyNote_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  RECT pane{};
  GetWindowRect(Memo2, &pane);
  // A long path breaks onto more lines within the pane's width.
  SendMessageW(copyNote_, TTM_SETMAXTIPWIDTH, 0, pane.right - pane.left - Scaled(16));
  SendMessageW(copyNote_, TTM_TRACKPOSITION, 0, MAKELPARAM(pane.left, pane.top));
  SendMessageW(copyNote_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  // Centred once shown, when the tip has the size of its text.
  RECT note{};
  GetWindowRect(copyNote_, &note);
  SendMessageW(copyNote_, TTM_TRACKPOSITION, 0,
               MAKELPARAM((pane.left + pane.right - (note.right - note.left)) / 2,
                          (pane.top + pane.bottom - (note.bottom - note.top)) / 2));
  SetTimer(window_, kCopyNoteTimer, kCopyNoteMs, nullptr);
}

void TForm1::HideCopyNote() {
  KillTimer(window_, kCopyNoteTimer);
  if (copyNoteText_.empty()) return;
  copyNoteText_.clear();
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Memo2);
  SendMessageW(copyNote_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace brisolt
