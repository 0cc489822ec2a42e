#pragma once

#include <windows.h>
// These build on windows.h.
#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>

#include "conversion/convert_job.h"
#include "conversion/views.h"
#include "ui/win32/progress_window.h"
#include "ui/win32/results_copy.h"

namespace brisolt {

// The main window on Windows, built of the window system's own controls over the same views
// and run job as the Qt window.
class TForm1 {
 public:
  static bool Register(HINSTANCE instance);
  // dumpPath, where not empty, is where F12 writes what the controls show, for the tests.
  static std::unique_ptr<TForm1> Create(HINSTANCE instance, std::wstring dumpPath);

  HWND handle() const { return window_; }
  // Keys that the window handles before the controls: Tab, Enter and Space on a button,
  // Ctrl+O and Ctrl+Q, and those of the progress window.
  bool PreTranslate(MSG& message);
  // Lists the working directory at once, as choosing it does; the focus goes to Convert
  // once the listing has enabled it.
  void ListAtStart();

 private:
  explicit TForm1(std::wstring dumpPath) : dumpPath_(std::move(dumpPath)) {}
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // The controls' own messages (their look, their size), before the window's.
  bool HandleControlsMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void CreateControls();
  void NameControls();
  HWND Place(const wchar_t* kind, const wchar_t* text, DWORD style, int id);
  void ScaleControls();
  void SizeToText(HWND label) const;
  void PlaceWindow();
  void FormCreate();
  void FitResultsPane(int clientWidth);
  void FitResultsColumn();
  void KeepOnMonitor(bool widened, const RECT& area);
  void Command(int id, int code);
  void Button3Click();
  void Button1Click();
  void Button2Click();
  void FinishConvert();
  void ShowProgress();
  // Makes path (or the folder of a file) the working directory and lists it, as a drop and
  // the folder chooser do.
  void OpenFolder(const std::wstring& path);
  void StartFresh();
  void ChooseFolder1Click();
  void OpenOutput1Click();
  void ShowOutput1Click();
  void ShowContextMenu(HWND control, LPARAM where);
  // The results pane's own keys: Ctrl+C copies the selected lines, Ctrl+A selects them all.
  bool ResultsPaneKey(const MSG& message);
  void SelectAllResults();
  void CopyResults();
  void CreateCopyNote();
  // Shows message over the results pane until the next key or click, or for a while.
  void ShowCopyNote(const std::wstring& message);
  void HideCopyNote();
  static LRESULT CALLBACK ResultsPaneProcedure(HWND pane, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR, DWORD_PTR form);
  void OutputKnown(bool known);
  std::wstring OutputPath() const;
  void ShowViews();
  void ShowError(const std::string& message);
  // The error box of a listing that failed, which offers the remedy: Choose Folder….
  void ShowListingError(const std::string& message);
  static LRESULT CALLBACK FileListProcedure(HWND list, UINT message, WPARAM wParam,
                                            LPARAM lParam, UINT_PTR, DWORD_PTR form);
  // A result row's text as the pane shows it; none during a run.
  std::wstring ShownRow(int row) const;
  void ResultText(NMLVDISPINFOW& info) const;
  LRESULT DrawResultRow(NMLVCUSTOMDRAW& draw) const;
  void DumpControls() const;
  int Scaled(int pixels) const { return MulDiv(pixels, dpi_, 96); }

  HWND window_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;      // the window's, "MS Sans Serif" 11 pixels
  HFONT editFont_ = nullptr;  // the output name's and the count's, 13 pixels
  HBITMAP logo_ = nullptr;
  HWND Button3 = nullptr, Button1 = nullptr, Edit1 = nullptr, Memo1 = nullptr, CheckBox1 = nullptr,
       Label1 = nullptr, ListBox1 = nullptr, Memo3 = nullptr, Button2 = nullptr, Memo2 = nullptr,
       Image1 = nullptr;

  MainViews views_;
  std::string listedDirectory_;
  std::unique_ptr<ConvertJob> job_;
  ULONGLONG runStart_ = 0;                    // GetTickCount64 when the run started
  std::unique_ptr<ProgressWindow> progress_;  // once the run has taken half a second
  std::wstring output_;  // the output of the last successful Convert; empty: none to open
  HACCEL keys_ = nullptr;
  bool closeAfterRun_ = false;
  HWND lastFocus_ = nullptr;  // while another window is active
  std::optional<POINT> narrowAt_;  // where the window stood before widening moved it
  POINT wideAt_{};                 // where widening put it
  static constexpr UINT kCopyDone = WM_APP + 2;  // posted once a copy's text is ready
  static constexpr UINT_PTR kCopyNoteTimer = 2;   // ends the note's showing
  ResultsCopy copy_;
  HWND copyNote_ = nullptr;  // a tip over the results pane that tells what a copy did
  std::wstring copyNoteText_;
  int columnWidth_ = 0;       // the results column's, as wide as the widest line in view
  const std::wstring dumpPath_;
};

}  // namespace brisolt
