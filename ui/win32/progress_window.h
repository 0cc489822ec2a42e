#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "conversion/convert_observer.h"

namespace brisolt {

// Shown over the main window while a long Convert runs, of the system's own controls: what
// the run does, files and megabytes done of the total, the rate and the time left, a bar and
// Cancel. Escape and the close box cancel too. Modeless: the main window's close box must
// still reach it, to cancel and close.
class ProgressWindow {
 public:
  static bool Register(HINSTANCE instance);
  // cancel is called once, on the first of Cancel, Escape or the close box.
  static std::unique_ptr<ProgressWindow> Create(HWND owner, HFONT font,
                                                std::function<void()> cancel);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // The run's progress after seconds.
  void Show(const ConvertProgress& progress, double seconds);
  // Tab, Enter, Space and Escape within the window.
  bool PreTranslate(MSG& message);
  HWND handle() const { return window_; }
  // What it shows, one "Progress ...: text" a line, for the window's dump.
  std::string Dump() const;

 private:
  explicit ProgressWindow(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Cancel();

  HWND window_ = nullptr;
  HWND doing_ = nullptr, count_ = nullptr, rate_ = nullptr, bar_ = nullptr, cancelButton_ = nullptr;
  HWND tip_ = nullptr;  // the name on disk, over doing_
  HFONT font_ = nullptr;
  std::wstring nameOnDisk_;
  bool busy_ = false;
  std::function<void()> cancel_;
};

}  // namespace brisolt
