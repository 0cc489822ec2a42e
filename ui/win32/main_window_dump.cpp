/*
 * Collects a text snapshot of the main window into one string and writes it to the file named by
 * dumpPath_. The snapshot holds the caption and client size, which control has focus, and each
 * control's text or state. It also holds the results pane's geometry and scroll position, up to 50
 * of its rows, the copy note and the output, then the progress window's own lines when one is
 * open. The file is written under a ".part" name and renamed only after a complete write and
 * close.
 */
#include "ui/win32/main_window.h"

#include <iterator>
#include <string>

#include "conversion/win32/wide_names.h"
#include "ui/win32/form_design.h"

namespace brisolt {

using namespace form_design;

// What each control shows, one "Name: text" a line, written whole so that a reader never
// sees half of it.
void TForm1::DumpControls() const {
  // Every value is appended here; the file is written only after the whole snapshot is built.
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
  // Queried once, so each control is checked against the same focus. A "Focus" line is written
  // only when the focus is one of the listed controls.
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
  // LB_GETCOUNT returns LB_ERR, which is negative, on failure, so the loop then writes no items.
  const auto items = SendMessageW(ListBox1, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < items; ++i) {
    // One extra character holds the terminator LB_GETTEXT writes; the resize then drops it,
    // keeping the returned length.
    std::wstring item(static_cast<std::size_t>(SendMessageW(ListBox1, LB_GETTEXTLEN, i, 0)) + 1,
                      L'\0');
    item.resize(static_cast<std::size_t>(
        SendMessageW(ListBox1, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
    line("ListBox1", item);
  }
  // Each piece ended by "\r\n" becomes one Memo3 line; erasing through the separator brings the
  // next line to the front of the string.
  std::wstring errors = WindowText(Memo3);
  for (std::size_t end; (end = errors.find(L"\r\n")) != std::wstring::npos;
       errors.erase(0, end + 2)) {
    line("Memo3", errors.substr(0, end));
  }
  line("Memo2 visible", flag(IsWindowVisible(Memo2)));
  line("Image1 visible", flag(IsWindowVisible(Image1)));
  const int rows = ListView_GetItemCount(Memo2);
  line("Memo2 rows", std::to_wstring(rows));
  line("Memo2 selected", std::to_wstring(ListView_GetSelectedCount(Memo2)));
  RECT pane{};
  GetClientRect(Memo2, &pane);
  // Written as "column of client width", so "700 of 373" means the column is wider than the pane
  // and it can scroll across.
  line("Memo2 column", std::to_wstring(ListView_GetColumnWidth(Memo2, 0)) + L" of " +
                           std::to_wstring(pane.right));
  const auto place = [](const RECT& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " +
           std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top);
  };
  RECT frame{};
  GetWindowRect(window_, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
  line("Frame", place(frame));
  line("Work area", place(monitor.rcWork));
  const auto screenPlace = [&place](HWND control) {
    RECT onScreen{};
    GetWindowRect(control, &onScreen);
    return place(onScreen);
  };
  line("Memo2 frame", screenPlace(Memo2));
  line("ListBox1 frame", screenPlace(ListBox1));
  // The last row's part in view, where its text is drawn.
  RECT lastRow{};
  // LVM_GETITEMRECT reads which rectangle to return from the left field, so it is set before the
  // call.
  lastRow.left = LVIR_BOUNDS;
  if (rows > 0 && SendMessageW(Memo2, LVM_GETITEMRECT, static_cast<WPARAM>(rows - 1),
                               reinterpret_cast<LPARAM>(&lastRow)) != FALSE) {
    // Clipped to the pane's client area, then mapped from pane to screen coordinates, so it
    // compares directly with "Memo2 frame".
    IntersectRect(&lastRow, &lastRow, &pane);
    MapWindowPoints(Memo2, nullptr, reinterpret_cast<POINT*>(&lastRow), 2);
    line("Memo2 last row", place(lastRow));
  }
  SCROLLINFO across{};
  across.cbSize = sizeof across;
  across.fMask = SIF_POS;
  line("Memo2 scrolled across",
       std::to_wstring(GetScrollInfo(Memo2, SB_HORZ, &across) != FALSE ? across.nPos : 0));
  // At most 50 rows, however many the list holds, to keep the file small.
  for (int row = 0; row < rows && row < 50; ++row) {
    // The list copies at most this many characters, terminator included, and cuts longer row text.
    wchar_t text[kShownBytes + 1] = {};
    ListView_GetItemText(Memo2, row, 0, text, static_cast<int>(std::size(text)));
    line("Memo2", text);
  }
  if (!copyNoteText_.empty()) line("Copy note", copyNoteText_);
  line("Output", output_);
  if (progress_) dump += progress_->Dump();
  // Share mode 0 keeps others from opening the part file while it is written. If creation fails,
  // nothing is written and any earlier dump stays as it was.
  const std::wstring part = dumpPath_ + L".part";
  HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  const bool whole =
      WriteFile(file, dump.data(), static_cast<DWORD>(dump.size()), &written, nullptr) != FALSE &&
      written == dump.size();
  // A failed or short write leaves only the ".part" file behind. The rename replaces an existing
  // dump in one step.
  if (CloseHandle(file) != FALSE && whole) {
    MoveFileExW(part.c_str(), dumpPath_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
}

}  // namespace brisolt
