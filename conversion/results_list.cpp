#include "conversion/results_list.h"

#include <algorithm>
#include <cstring>

namespace brisolt {
namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;

}  // namespace

void ResultsList::Append(std::string_view line) {
  ++count_;
  if (storage_ == Storage::CountOnly) return;
  if (line.size() > freeBytes_) {
    const std::size_t size = std::max(kBlockSize, line.size());
    blocks_.emplace_back(new char[size]);
    free_ = blocks_.back().get();
    freeBytes_ = size;
  }
  if (!line.empty()) std::memcpy(free_, line.data(), line.size());
  lines_.emplace_back(free_, line.size());
  free_ += line.size();
  freeBytes_ -= line.size();
}

void ResultsList::Clear() {
  count_ = 0;
  lines_.clear();
  lines_.shrink_to_fit();
  blocks_.clear();
  free_ = nullptr;
  freeBytes_ = 0;
}

std::string ResultsList::Text() const {
  std::string text;
  for (std::string_view line : lines_) text.append(line).append("\r\n");
  return text;
}

}  // namespace brisolt
