#include "conversion/output_lines.h"

#include <utility>

namespace brisolt {

void OutputLines::ReadBackFrom(const std::function<Descriptor()>& open) {
  Descriptor file = open();
  if (file.valid()) readBack_ = std::make_unique<ReadBackLines>(std::move(file));
}

void OutputLines::Clear() {
  readBack_.reset();
  packed_.Clear();
}

}  // namespace brisolt
