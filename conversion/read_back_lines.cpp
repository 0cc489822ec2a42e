#include "conversion/read_back_lines.h"

#include <algorithm>

#include "conversion/file_system.h"
#include "conversion/line_end.h"

namespace brisolt {
namespace {

constexpr std::size_t kSizesChunk = 1 << 20;
constexpr std::size_t kLinesPerStart = 64;
constexpr std::uint8_t kLongLine = 255;
constexpr std::size_t kReadAtOnce = 1 << 20;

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

}  // namespace

void ReadBackLines::Append(std::size_t i, std::string_view line) {
  const std::size_t size = line.size();
  if (i % kSizesChunk == 0) sizes_.emplace_back(new std::uint8_t[kSizesChunk]);
  if (i % kLinesPerStart == 0) starts_.push_back(fileEnd_);
  if (size >= kLongLine) longSizes_.emplace_back(i, size);
  sizes_.back()[i % kSizesChunk] = static_cast<std::uint8_t>(size < kLongLine ? size : kLongLine);
  fileEnd_ += size + kLineEnd.size();
}

std::uint64_t ReadBackLines::Size(std::size_t i) const {
  const std::uint8_t size = sizes_[i / kSizesChunk][i % kSizesChunk];
  if (size < kLongLine) return size;
  const auto long_ =
      std::lower_bound(longSizes_.begin(), longSizes_.end(), std::make_pair(i, std::uint64_t{0}));
  return long_->second;
}

std::uint64_t ReadBackLines::Start(std::size_t i) const {
  std::uint64_t start = starts_[i / kLinesPerStart];
  for (std::size_t j = i - i % kLinesPerStart; j < i; ++j) start += Size(j) + kLineEnd.size();
  return start;
}

std::string_view ReadBackLines::Line(std::size_t i, std::size_t) const {
  const std::uint64_t start = Start(i);
  const auto size = static_cast<std::size_t>(Size(i) + kLineEnd.size());
  if (readBack_.size() < size) readBack_.resize(size);
  if (ReadUpTo(file_, readBack_.data(), size, start) < size) return {};
  return WithoutLineEnd(std::string_view(readBack_.data(), size));
}

// A buffer of its own and reads at an offset: the window's Line calls may come meanwhile.
void ReadBackLines::ForEach(std::size_t first, std::size_t last, std::size_t,
                            const std::function<bool(std::string_view)>& each) const {
  std::string buffer;
  std::uint64_t bufferStart = 0;
  std::uint64_t at = Start(first);
  for (std::size_t i = first; i <= last; ++i) {
    const auto size = static_cast<std::size_t>(Size(i) + kLineEnd.size());
    if (at + size > bufferStart + buffer.size()) {
      buffer.resize(std::max(size, kReadAtOnce));
      buffer.resize(ReadUpTo(file_, buffer.data(), buffer.size(), at));
      bufferStart = at;
    }
    const std::string_view line =
        at + size <= bufferStart + buffer.size()
            ? WithoutLineEnd(std::string_view(buffer.data() + (at - bufferStart), size))
            : std::string_view();
    if (!each(line)) return;
    at += size;
  }
}

}  // namespace brisolt
