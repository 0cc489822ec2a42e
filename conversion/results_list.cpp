#include "conversion/results_list.h"

#include <utility>

#include "conversion/line_end.h"
#include "conversion/packed_lines.h"
#include "conversion/read_back_lines.h"

namespace brisolt {

ResultsList::~ResultsList() = default;

ResultsList::ResultsList(ResultsList&& other) noexcept { *this = std::move(other); }

ResultsList& ResultsList::operator=(ResultsList&& other) noexcept {
  if (this == &other) return *this;
  storage_ = other.storage_;
  count_ = std::exchange(other.count_, 0);
  lines_ = std::move(other.lines_);
  return *this;
}

void ResultsList::ReadLinesBackFrom(Descriptor file) {
  if (!file.valid() || storage_ != Storage::KeepLines || count_ != 0) return;
  lines_ = std::make_unique<ReadBackLines>(std::move(file));
}

void ResultsList::Keep(std::string_view line) {
  if (!lines_) lines_ = std::make_unique<PackedLines>();
  lines_->Append(count_, line);
}

void ResultsList::Clear() {
  count_ = 0;
  lines_.reset();
}

std::uint64_t ResultsList::LinesSize(std::size_t first, std::size_t last,
                                     std::uint64_t limit) const {
  if (first > last || first >= count_) return 0;
  if (last >= count_) last = count_ - 1;
  if (ReadsLinesBack()) {
    const std::uint64_t bytes = static_cast<const ReadBackLines&>(*lines_).Bytes(first, last);
    const std::uint64_t lineEnds = (last - first + 1) * kLineEnd.size();
    return bytes > lineEnds ? bytes - lineEnds : 0;  // 0 also where someone changed the file
  }
  std::uint64_t bytes = 0;
  for (std::size_t i = first; i <= last && bytes <= limit; ++i) bytes += LineSize(i);
  return bytes;
}

std::string ResultsList::Text() const {
  std::string text;
  if (!lines_) return text;
  for (std::size_t i = 0; i < count_; ++i) text.append(Line(i)).append(kLineEnd);
  return text;
}

}  // namespace brisolt
