#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "conversion/convert_observer.h"

namespace brisolt {

// One line on stderr that tells how far a run has come: files, megabytes done of the total,
// the rate and the time left. Shown where stderr is a terminal once the run has taken a
// second, or from the start (Always), or never; rewritten in place and erased at the end.
// On a terminal it is cut to the terminal's width, followed as that changes, so that it
// never wraps onto a line it cannot come back to. Stops the run when an interrupt was caught.
class ProgressLine final : public ConvertObserver {
 public:
  // Auto: where stderr is a terminal, once the run has taken a second.
  enum class Mode { Auto, Always, Never };

  ProgressLine(Mode mode, std::FILE* stream);
  ~ProgressLine() override;  // erases the line
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Progress(const ConvertProgress& progress) override;
  bool CancelRequested() override;
  void Waiting(const std::string& why) override;  // a line of its own, shown in every mode

  void Erase();

  // The run is stopped when stop says so, as after an interrupt.
  void StopAlsoWhen(std::function<bool()> stop) { alsoStop_ = std::move(stop); }

 private:
  using Clock = std::chrono::steady_clock;

  void Write(const std::string& text);

  std::FILE* stream_;
  bool enabled_;
  bool escapes_ = false;  // a terminal that takes the erase sequence
  int columns_ = 0;       // the terminal's width, or 0 where it has none
  Clock::duration showAfter_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastShown_;
  std::size_t shownWidth_ = 0;
  std::function<bool()> alsoStop_;
};

// The text of the line, for a run that has taken seconds so far.
std::string ProgressText(const ConvertProgress& progress, double seconds);

// text in fewer than columns characters (0: as it is), dropping its last parts first.
std::string FittedText(std::string text, int columns);

}  // namespace brisolt
