#include "conversion/read_back_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "conversion/file_system.h"
#include "conversion/line_end.h"

namespace brisolt {
namespace {

constexpr std::size_t kLinesPerStart = 64;
constexpr std::size_t kStartsChunk = 1 << 16;
// A line of this size or more is kept apart, so that a stretch of shorter lines is read in a
// few kilobytes, at most 64 of them.
constexpr std::uint64_t kLongLine = 1024;

// Reads up to size bytes at offset at into into; returns how many came.
std::size_t ReadUpTo(const Descriptor& file, char* into, std::size_t size, std::uint64_t at) {
  std::size_t got = 0;
  while (got < size) {
    std::size_t n = 0;
    if (ReadAt(file, into + got, size - got, at + got, n) || n == 0) break;
    got += n;
  }
  return got;
}

// A line read with its line end, so that a line whose bytes were changed under it is seen;
// such a line reads as empty.
std::string_view WithoutLineEnd(std::string_view whole) {
  if (whole.size() < kLineEnd.size() || whole.substr(whole.size() - kLineEnd.size()) != kLineEnd) {
    return {};
  }
  return whole.substr(0, whole.size() - kLineEnd.size());
}

// Where the line end after from is in bytes, or npos: a line holds no line end of its own.
std::size_t LineEndAfter(std::string_view bytes, std::size_t from) {
  return bytes.find(kLineEnd, from);
}

}  // namespace

void ReadBackLines::Append(std::size_t i, std::string_view line) {
  if (cached_) {
    cache_ = {};
    cached_ = false;
  }
  const std::size_t size = line.size();
  if (i % kLinesPerStart == 0) {
    const std::size_t n = i / kLinesPerStart;
    // A chunk grows with its lines, so that a short list takes little; a push that fails for
    // want of memory leaves the list as it was, and the next try finds its chunk.
    if (starts_.size() == n / kStartsChunk) starts_.emplace_back();
    starts_.back().push_back(fileEnd_);
  }
  if (size >= kLongLine) longLines_.push_back({i, fileEnd_, size});
  fileEnd_ += size + kLineEnd.size();
  lines_ = i + 1;
}

void ReadBackLines::OutputInPlace(const std::string& path) {
  if (!OpenFilesHoldTheirNames() || !file_.valid()) return;
  // Taken as the path shows it: wine tells another volume for the handle the file was made by,
  // or none at all while the file was marked for deletion, so only the file's number is compared.
  FileInfo held;
  FileInfo named;
  Descriptor opened;
  if (!LookAtWithinVolume(file_, held) && !OpenForReading(path, opened) && !LookAt(opened, named) &&
      named.identity.file == held.identity.file) {
    path_ = path;
    identity_ = named.identity;
    const OsError unstamped = StampOf(path_, stamp_);
    (void)unstamped;  // an empty stamp, which the next look finds changed
  }
  LetFileGo();
}

bool ReadBackLines::GivingUpClosesTheFile() const {
  return OpenFilesHoldTheirNames() && file_.valid() && !HasNoName(file_);
}

void ReadBackLines::OutputGivenUp() {
  if (!GivingUpClosesTheFile()) return;
  LetFileGo();
}

void ReadBackLines::LetFileGo() {
  const OsError closed = file_.Close();
  (void)closed;  // only read from
  cache_ = {};
  cached_ = false;
}

const Descriptor& ReadBackLines::Reading(Descriptor& opened) const {
  if (path_.empty()) return file_;
  FileInfo info;
  if (OpenForReading(path_, opened) || LookAt(opened, info) || info.identity != identity_ ||
      info.type != FileType::Regular) {
    opened = Descriptor();
  }
  return opened;
}

void ReadBackLines::Clear() {
  path_.clear();
  lines_ = 0;
  fileEnd_ = 0;
  starts_.clear();
  longLines_.clear();
  cache_ = {};
  cached_ = false;
}

std::uint64_t ReadBackLines::StartOf64th(std::size_t n) const {
  return starts_[n / kStartsChunk][n % kStartsChunk];
}

const ReadBackLines::LongLine* ReadBackLines::FindLong(std::size_t i) const {
  if (longLines_.empty()) return nullptr;
  const auto found = std::lower_bound(longLines_.begin(), longLines_.end(), i,
                                      [](const LongLine& l, std::size_t n) { return l.line < n; });
  return found != longLines_.end() && found->line == i ? &*found : nullptr;
}

ReadBackLines::Stretch ReadBackLines::StretchOf(std::size_t i) const {
  const std::size_t group = i / kLinesPerStart;
  Stretch stretch;
  stretch.first = group * kLinesPerStart;
  stretch.start = StartOf64th(group);
  std::size_t endLine = std::min(stretch.first + kLinesPerStart, lines_);
  std::uint64_t end = endLine == lines_ ? fileEnd_ : StartOf64th(group + 1);
  auto long_ = std::lower_bound(longLines_.begin(), longLines_.end(), stretch.first,
                                [](const LongLine& l, std::size_t n) { return l.line < n; });
  for (; long_ != longLines_.end() && long_->line < endLine; ++long_) {
    if (long_->line < i) {
      stretch.first = long_->line + 1;
      stretch.start = long_->start + long_->size + kLineEnd.size();
    } else {
      endLine = long_->line;
      end = long_->start;
      break;
    }
  }
  stretch.count = endLine - stretch.first;
  stretch.end = end;
  return stretch;
}

// The lines of a stretch are each shorter than kLongLine and end where the next begins: a
// stretch read in full whose line ends are not where they were has been changed, and none of
// its lines is given; one cut short gives the lines it still holds whole.
void ReadBackLines::Read(const Descriptor& file, Stretch& stretch) const {
  stretch.bytes.resize(static_cast<std::size_t>(stretch.end - stretch.start));
  const std::size_t got = ReadUpTo(file, stretch.bytes.data(), stretch.bytes.size(), stretch.start);
  const bool whole = got == stretch.bytes.size();
  stretch.bytes.resize(got);
  const std::string_view bytes = stretch.bytes;
  stretch.starts.assign(1, 0);
  std::size_t at = 0;
  while (stretch.starts.size() <= stretch.count) {
    const std::size_t end = LineEndAfter(bytes, at);
    if (end == std::string_view::npos || end - at >= kLongLine) break;
    at = end + kLineEnd.size();
    stretch.starts.push_back(static_cast<std::uint32_t>(at));
  }
  stretch.good = stretch.starts.size() - 1;
  if (whole && (stretch.good != stretch.count || at != bytes.size())) stretch.good = 0;
}

std::string_view ReadBackLines::Stretch::Line(std::size_t i) const {
  const std::size_t k = i - first;
  if (k >= good) return {};
  return std::string_view(bytes).substr(starts[k], starts[k + 1] - starts[k] - kLineEnd.size());
}

// A file whose size has changed since is read anew; one rewritten at the same size shows
// the lines kept until they leave the cache. A file read through its path is opened only where
// the cache misses, which opening it for every row shown would cost more than the rows: the
// cache goes once the path shows another size or time, as of another file.
const ReadBackLines::Stretch& ReadBackLines::Cached(std::size_t i) const {
  const bool throughPath = !path_.empty();
  if (throughPath) {
    FileStamp now;
    if (StampOf(path_, now) || now != stamp_) {
      cache_ = {};
      stamp_ = now;
    }
  } else {
    ForgetIfChanged(file_);
  }
  for (const Stretch& stretch : cache_) {
    if (stretch.count != 0 && i >= stretch.first && i - stretch.first < stretch.count) {
      return stretch;
    }
  }
  Descriptor opened;
  const Descriptor& file = Reading(opened);
  if (throughPath) ForgetIfChanged(file);
  Stretch& stretch = cache_[nextInCache_++ % cache_.size()];
  stretch = StretchOf(i);
  Read(file, stretch);
  cached_ = true;
  return stretch;
}

void ReadBackLines::ForgetIfChanged(const Descriptor& file) const {
  FileInfo info;
  if (LookAt(file, info) || info.size != cachedFileSize_) {
    cache_ = {};
    cachedFileSize_ = info.size;
  }
}

std::string_view ReadBackLines::Line(std::size_t i, std::size_t) const {
  if (i >= lines_) return {};
  if (const LongLine* long_ = FindLong(i)) {
    const auto size = static_cast<std::size_t>(long_->size + kLineEnd.size());
    if (readBack_.size() < size) readBack_.resize(size);
    Descriptor opened;
    if (ReadUpTo(Reading(opened), readBack_.data(), size, long_->start) < size) return {};
    return WithoutLineEnd(std::string_view(readBack_.data(), size));
  }
  return Cached(i).Line(i);
}

// Read apart from the cache, so that it is safe beside Line.
std::uint64_t ReadBackLines::Size(std::size_t i, std::size_t) const {
  if (i >= lines_) return 0;
  if (const LongLine* long_ = FindLong(i)) return long_->size;
  Stretch stretch = StretchOf(i);
  Descriptor opened;
  Read(Reading(opened), stretch);
  return stretch.Line(i).size();
}

std::uint64_t ReadBackLines::Start(std::size_t i) const {
  if (i >= lines_) return fileEnd_;
  if (i % kLinesPerStart == 0) return StartOf64th(i / kLinesPerStart);
  if (const LongLine* long_ = FindLong(i)) return long_->start;
  Stretch stretch = StretchOf(i);
  if (stretch.first == i) return stretch.start;
  Descriptor opened;
  Read(Reading(opened), stretch);
  const std::size_t k = i - stretch.first;
  // A changed stretch: its lines are counted as its first.
  return stretch.start + (k < stretch.starts.size() ? stretch.starts[k] : 0);
}

std::uint64_t ReadBackLines::Bytes(std::size_t first, std::size_t last) const {
  if (first > last || first >= lines_) return 0;
  return Start(last + 1) - Start(first);
}

std::uint64_t ReadBackLines::LinesSize(std::size_t first, std::size_t last, std::size_t,
                                       std::uint64_t) const {
  const std::uint64_t bytes = Bytes(first, last);
  const std::uint64_t lineEnds = (last - first + 1) * kLineEnd.size();
  return bytes > lineEnds ? bytes - lineEnds : 0;  // 0 also where someone changed the file
}

// Buffers of its own: the window's Line calls may come meanwhile.
void ReadBackLines::ForEach(std::size_t first, std::size_t last, std::size_t,
                            const std::function<bool(std::string_view)>& each) const {
  if (lines_ == 0) return;
  last = std::min(last, lines_ - 1);
  Descriptor opened;
  const Descriptor& file = Reading(opened);
  std::string longLine;
  Stretch stretch;
  for (std::size_t i = first; i <= last && i < lines_;) {
    if (const LongLine* long_ = FindLong(i)) {
      const auto size = static_cast<std::size_t>(long_->size + kLineEnd.size());
      longLine.resize(size);
      longLine.resize(ReadUpTo(file, longLine.data(), size, long_->start));
      if (!each(WithoutLineEnd(longLine))) return;
      ++i;
      continue;
    }
    stretch = StretchOf(i);
    Read(file, stretch);
    for (; i <= last && i - stretch.first < stretch.count; ++i) {
      if (!each(stretch.Line(i))) return;
    }
  }
}

}  // namespace brisolt
