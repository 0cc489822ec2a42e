#include "cli/progress_line.h"

#include <unistd.h>

#include <cmath>

#include "cli/interrupt.h"

namespace brisolt {
namespace {

constexpr auto kShowAfter = std::chrono::seconds(1);
constexpr auto kRewriteEvery = std::chrono::milliseconds(200);  // readable, not flickering

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

std::string ProgressText(const ConvertProgress& progress, double seconds) {
  const double rate = seconds > 0 ? Megabytes(progress.bytesDone) / seconds : 0;
  const std::uint64_t left =
      progress.bytesTotal > progress.bytesDone ? progress.bytesTotal - progress.bytesDone : 0;
  char text[160];
  if (rate > 0) {
    std::snprintf(text, sizeof text, "%zu/%zu files, %.1f/%.1f MB, %.1f MB/s, %.0f s left",
                  progress.filesDone, progress.filesTotal, Megabytes(progress.bytesDone),
                  Megabytes(progress.bytesTotal), rate, std::round(Megabytes(left) / rate));
  } else {
    std::snprintf(text, sizeof text, "%zu/%zu files, %.1f/%.1f MB", progress.filesDone,
                  progress.filesTotal, Megabytes(progress.bytesDone),
                  Megabytes(progress.bytesTotal));
  }
  return text;
}

ProgressLine::ProgressLine(Mode mode, std::FILE* stream)
    : stream_(stream),
      enabled_(mode == Mode::Always || (mode == Mode::Auto && ::isatty(fileno(stream)))),
      showAfter_(mode == Mode::Always ? Clock::duration::zero() : kShowAfter) {}

ProgressLine::~ProgressLine() { Erase(); }

void ProgressLine::Progress(const ConvertProgress& progress) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < showAfter_ || now - lastShown_ < kRewriteEvery) return;
  lastShown_ = now;
  const std::string text =
      ProgressText(progress, std::chrono::duration<double>(now - start_).count());
  // Spaces cover what a longer line before left; the cursor stays at the start.
  const std::size_t width = text.size();
  std::fprintf(stream_, "\r%s%*s\r", text.c_str(),
               static_cast<int>(shownWidth_ > width ? shownWidth_ - width : 0), "");
  std::fflush(stream_);
  if (width > shownWidth_) shownWidth_ = width;
}

bool ProgressLine::CancelRequested() {
  return InterruptCaught() != 0 || (alsoStop_ && alsoStop_());
}

void ProgressLine::Waiting(const std::string& why) {
  Erase();
  std::fprintf(stream_, "brisolt-convert: %s\n", why.c_str());
  std::fflush(stream_);
}

void ProgressLine::Erase() {
  if (shownWidth_ == 0) return;
  std::fprintf(stream_, "\r%*s\r", static_cast<int>(shownWidth_), "");
  std::fflush(stream_);
  shownWidth_ = 0;
}

}  // namespace brisolt
