#include "conversion/read_back_lines.h"

#include <algorithm>

#include "conversion/file_system.h"
#include "conversion/line_end.h"

namespace brisolt {
namespace {

constexpr std::size_t kSizesChunk = 1 << 20;
constexpr std::size_t kLinesPerStart = 64;
constexpr std::uint8_t kLongLine = 255;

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

// Reads the line with its line end, so that a line whose bytes were changed under it is seen.
std::string_view ReadBackLines::Line(std::size_t i, std::size_t) const {
  std::uint64_t start = starts_[i / kLinesPerStart];
  for (std::size_t j = i - i % kLinesPerStart; j < i; ++j) start += Size(j) + kLineEnd.size();
  const auto size = static_cast<std::size_t>(Size(i) + kLineEnd.size());
  if (readBack_.size() < size) readBack_.resize(size);
  std::size_t got = 0;
  while (got < size) {
    std::size_t n = 0;
    if (ReadAt(file_, readBack_.data() + got, size - got, start + got, n) || n == 0) return {};
    got += n;
  }
  const std::string_view line(readBack_.data(), size - kLineEnd.size());
  if (std::string_view(readBack_.data() + line.size(), kLineEnd.size()) != kLineEnd) return {};
  return line;
}

}  // namespace brisolt
