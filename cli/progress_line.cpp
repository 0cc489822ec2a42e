#include "cli/progress_line.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "conversion/progress_rate.h"

namespace brisolt {
namespace {

constexpr auto kShowAfter = std::chrono::seconds(1);
constexpr auto kRewriteEvery = std::chrono::milliseconds(200);  // readable, not flickering

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

std::string ProgressText(const ConvertProgress& progress, double seconds) {
  const ProgressRate rate = RateOf(progress, seconds);
  char text[160];
  if (rate.known) {
    std::snprintf(text, sizeof text, "%zu/%zu files, %.1f/%.1f MB, %.1f MB/s, %.0f s left",
                  progress.filesDone, progress.filesTotal, Megabytes(progress.bytesDone),
                  Megabytes(progress.bytesTotal), rate.megabytesPerSecond, rate.secondsLeft);
  } else {
    std::snprintf(text, sizeof text, "%zu/%zu files, %.1f/%.1f MB", progress.filesDone,
                  progress.filesTotal, Megabytes(progress.bytesDone),
                  Megabytes(progress.bytesTotal));
  }
  return text;
}

std::string FittedText(std::string text, int columns) {
  if (columns <= 0) return text;
  // The last column is left free: a character there makes some terminals wrap at once.
  const std::size_t room = static_cast<std::size_t>(columns - 1);
  while (text.size() > room) {
    const std::size_t part = text.rfind(", ");
    if (part == std::string::npos) {
      text.resize(room);
      break;
    }
    text.resize(part);
  }
  return text;
}

ProgressLine::ProgressLine(Mode mode, std::FILE* stream)
    : stream_(stream), showAfter_(mode == Mode::Always ? Clock::duration::zero() : kShowAfter) {
  const bool terminal = IsTerminal(stream);
  enabled_ = mode == Mode::Always || (mode == Mode::Auto && terminal);
  if (!enabled_ || !terminal) return;
  const char* term = std::getenv("TERM");
  escapes_ = term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
  WatchTerminalSize();
  columns_ = TerminalColumns(stream);
}

ProgressLine::~ProgressLine() { Erase(); }

void ProgressLine::Progress(const ConvertProgress& progress) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < showAfter_) return;
  // A new width is taken at once: the line shown may no longer fit.
  const bool resized = TerminalResized();
  if (resized) columns_ = TerminalColumns(stream_);
  if (!resized && now - lastShown_ < kRewriteEvery) return;
  lastShown_ = now;
  Write(FittedText(ProgressText(progress, std::chrono::duration<double>(now - start_).count()),
                   columns_));
}

void ProgressLine::Write(const std::string& text) {
  if (escapes_) {
    // Erased from the end of the text to the end of the screen: a longer line before, and on
    // a terminal that rewraps its lines when it narrows, the rows that line was cut into.
    std::fprintf(stream_, "\r%s\033[J\r", text.c_str());
  } else {
    // Spaces cover what a longer line before left, as far as the terminal is wide; the
    // cursor stays at the start.
    const std::size_t cover =
        columns_ > 0 ? std::min(shownWidth_, static_cast<std::size_t>(columns_ - 1)) : shownWidth_;
    std::fprintf(stream_, "\r%s%*s\r", text.c_str(),
                 static_cast<int>(cover > text.size() ? cover - text.size() : 0), "");
  }
  std::fflush(stream_);
  shownWidth_ = std::max(shownWidth_, text.size());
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
  if (escapes_) {
    std::fputs("\r\033[J", stream_);
  } else {
    std::fprintf(stream_, "\r%*s\r", static_cast<int>(shownWidth_), "");
  }
  std::fflush(stream_);
  shownWidth_ = 0;
}

}  // namespace brisolt
