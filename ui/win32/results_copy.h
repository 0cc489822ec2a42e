#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "conversion/results_list.h"

namespace brisolt {

// Copying the results pane's selected lines, with the Qt window's limits: up to a megabyte
// at once; up to kMostCopiedBytes on a thread of its own, so that the window goes on meanwhile;
// past that the output file instead, as Explorer copies a file (CF_HDROP), with its path as
// text.
class ResultsCopy {
 public:
  static constexpr std::uint64_t kMostCopiedBytes = 16'000'000;
  using Rows = std::vector<std::pair<std::size_t, std::size_t>>;  // first and last, in order

  ~ResultsCopy() { Stop(); }

  // Copies rows of results onto the clipboard for window; a copy on the thread posts done to
  // window when its text is ready, and Finish then puts it there. Returns what to tell the
  // user, or nothing. outputFile: the file that holds every line, or empty.
  std::wstring Copy(HWND window, UINT done, const ResultsList& results, const Rows& rows,
                    const std::wstring& outputFile);
  void Finish(HWND window);
  // Stops a copy going and waits for it: before the lines it reads change.
  void Stop();

 private:
  struct Shared {
    std::atomic<bool> stop{false};
    std::wstring text;
  };
  std::thread thread_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace brisolt
