/*
 * Builds each string a progress dialog shows from a run's progress and elapsed time: what it is
 * doing, the name on disk, a files and megabytes count, the bar position in thousandths, and a
 * rate while reading.
 */
#include "conversion/progress_texts.h"

#include <algorithm>
#include <charconv>

#include "conversion/progress_rate.h"
#include "conversion/shown_name.h"

namespace brisolt {
namespace {

// Whatever locale the window's toolkit has set: a full stop before the decimals.
std::string Fixed(double value, int decimals) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                 decimals);
  return std::string(text, end.ptr);
}

// Decimal megabytes with one decimal: 10,000,000 bytes gives "10.0".
std::string Megabytes(std::uint64_t bytes) { return Fixed(static_cast<double>(bytes) / 1e6, 1); }

}  // namespace

ProgressTexts ProgressTextsOf(const ConvertProgress& progress, double seconds) {
  ProgressTexts texts;
  const std::string file = ShownName(progress.currentFile);
  // A reason for waiting is shown in place of saving or reading.
  texts.doing = !progress.waiting.empty() ? progress.waiting
                : progress.saving         ? "Saving " + file + "\u2026"
                                          : "Reading " + file;
  texts.nameOnDisk = NameOnDiskText(progress.currentFile, progress.currentFileOnDisk);
  texts.count = std::to_string(progress.filesDone) + " of " + std::to_string(progress.filesTotal) +
                " files, " + Megabytes(progress.bytesDone) + " of " +
                Megabytes(progress.bytesTotal) + " MB";
  const double share = progress.bytesTotal == 0 ? 0
                                                : static_cast<double>(progress.bytesDone) /
                                                      static_cast<double>(progress.bytesTotal);
  // The share is clamped so that bytes done beyond the total still give 1000; 10 of 30 MB gives
  // 333.
  texts.permille = static_cast<int>(std::min(share, 1.0) * 1000);
  texts.busy = progress.saving;
  // The rate stays unset while saving, and is an empty string while reading until a rate is known.
  if (!progress.saving) {
    const ProgressRate rate = RateOf(progress, seconds);
    texts.rate = rate.known ? Fixed(rate.megabytesPerSecond, 1) + " MB/s, " +
                                  Fixed(rate.secondsLeft, 0) + " s left"
                            : std::string();
  }
  return texts;
}

}  // namespace brisolt
