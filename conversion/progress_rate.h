#pragma once

#include "conversion/convert_observer.h"

namespace brisolt {

// How fast a run reads and how long it has left, from its progress after seconds; known
// once it has read something.
struct ProgressRate {
  bool known = false;
  double megabytesPerSecond = 0;
  double secondsLeft = 0;  // whole seconds
};

ProgressRate RateOf(const ConvertProgress& progress, double seconds);

}  // namespace brisolt
