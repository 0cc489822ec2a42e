#include "conversion/output_lines.h"

#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>

namespace brisolt {

void OutputLines::ReadBackFrom(const std::function<Descriptor()>& open) {
  Descriptor file = open();
  if (file.valid()) readBack_ = std::make_unique<ReadBackLines>(std::move(file));
}

// A failed run of this size or less keeps its rows readable at the cost of the Qt window's
// list; beyond, a run of gigabytes would take its size in memory as it ends: about 1.4 million
// rows of the usual 47 bytes, copied from the cache in a fraction of a second.
constexpr std::uint64_t kKeptFromAFileGivenUp = std::uint64_t{64} << 20;

void OutputLines::OutputGivenUp() {
  if (!readBack_) return;
  if (readBack_->GivingUpClosesTheFile() && readBack_->BytesAdded() <= kKeptFromAFileGivenUp) {
    try {
      std::size_t i = 0;
      readBack_->ForEach(0, SIZE_MAX, 0, [this, &i](std::string_view line) {
        packed_.Append(i++, line);
        return true;
      });
      readBack_->OutputGivenUp();
      readBack_.reset();
      return;
    } catch (const std::exception&) {
      packed_.Clear();  // memory ran out: the rows read as empty, as beyond the bound
    }
  }
  readBack_->OutputGivenUp();
}

void OutputLines::Clear() {
  readBack_.reset();
  packed_.Clear();
}

}  // namespace brisolt
