/*
 * Counts the result lines and passes their bytes to the LineStore chosen at construction,
 * OutputLines by default. keepsLines_ is read from the store once, so that Append skips the store
 * for stores that only count.
 */
#include "conversion/results_list.h"

#include <utility>

#include "conversion/line_end.h"
#include "conversion/output_lines.h"

namespace brisolt {

ResultsList::ResultsList() : ResultsList(std::make_unique<OutputLines>()) {}

ResultsList::ResultsList(std::unique_ptr<LineStore> lines)
    : lines_(std::move(lines)), keepsLines_(lines_->KeepsLines()) {}

ResultsList::~ResultsList() = default;

ResultsList::ResultsList(ResultsList&& other) noexcept
    : lines_(std::move(other.lines_)),
      keepsLines_(other.keepsLines_),
      count_(std::exchange(other.count_, 0)) {}

ResultsList& ResultsList::operator=(ResultsList&& other) noexcept {
  if (this == &other) return *this;
  lines_ = std::move(other.lines_);
  keepsLines_ = other.keepsLines_;
  count_ = std::exchange(other.count_, 0);
  return *this;
}

void ResultsList::ReadLinesBackFrom(const std::function<Descriptor()>& open) {
  // With any line already appended, nothing changes and open is never called.
  if (count_ == 0) lines_->ReadBackFrom(open);
}

void ResultsList::ReadLinesBackFrom(Descriptor file) {
  // The lambda moves file out on its single call.
  ReadLinesBackFrom([&file] { return std::move(file); });
}

void ResultsList::Clear() {
  count_ = 0;
  lines_->Clear();
}

std::uint64_t ResultsList::LinesSize(std::size_t first, std::size_t last,
                                     std::uint64_t limit) const {
  if (first > last || first >= count_) return 0;
  if (last >= count_) last = count_ - 1;
  return lines_->LinesSize(first, last, count_, limit);
}

std::string ResultsList::Text() const {
  std::string text;
  // Lines that are only counted have no bytes to join.
  if (!keepsLines_) return text;
  for (std::size_t i = 0; i < count_; ++i) text.append(Line(i)).append(kLineEnd);
  return text;
}

}  // namespace brisolt
