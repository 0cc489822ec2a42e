#pragma once

#include <optional>
#include <string>

#include "conversion/convert_observer.h"

namespace brisolt {

// What a window's progress dialog shows of a run, in UTF-8: one function for every window,
// so that their texts cannot drift apart.
struct ProgressTexts {
  std::string doing;       // "Reading AB01.AQD", "Saving output.txt…", or why the run waits
  std::string nameOnDisk;  // "Name on disk: ab01.aqd" where that is not the name shown
  std::string count;       // "1 of 2 files, 10.0 of 30.0 MB"
  // "2.5 MB/s, 8 s left", empty until known; none while saving, when the reading's stays.
  std::optional<std::string> rate;
  int permille = 0;   // of the bytes read, for the bar
  bool busy = false;  // saving takes as long as its sync does: the bar is busy, not full
};

// The texts of progress after seconds of the run.
ProgressTexts ProgressTextsOf(const ConvertProgress& progress, double seconds);

}  // namespace brisolt
