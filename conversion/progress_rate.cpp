/*
 * Turns the bytes read over the elapsed seconds into a megabytes-per-second rate and the whole
 * seconds left at that rate.
 */
#include "conversion/progress_rate.h"

#include <cmath>

namespace brisolt {

ProgressRate RateOf(const ConvertProgress& progress, double seconds) {
  ProgressRate rate;
  if (seconds <= 0 || progress.bytesDone == 0) return rate;
  const double megabytes = static_cast<double>(progress.bytesDone) / 1e6;
  const double left = progress.bytesTotal > progress.bytesDone
                          ? static_cast<double>(progress.bytesTotal - progress.bytesDone) / 1e6
                          : 0;
  rate.known = true;
  rate.megabytesPerSecond = megabytes / seconds;
  // For example, 10 of 30 MB read in 4 s gives 2.5 MB/s and 20 / 2.5 = 8 s left.
  rate.secondsLeft = std::round(left / rate.megabytesPerSecond);
  return rate;
}

}  // namespace brisolt
