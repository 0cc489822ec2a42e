#pragma once

#include "conversion/line_store.h"

namespace brisolt {

// Lines only counted, for a run whose results go to the output file alone (brisolt-convert's):
// no line is kept, so that every line reads as empty.
class CountedLines final : public LineStore {
 public:
  bool KeepsLines() const override { return false; }
  void Append(std::size_t, std::string_view) override {}
  void Clear() override {}
  std::string_view Line(std::size_t, std::size_t) const override { return {}; }
  std::uint64_t Size(std::size_t, std::size_t) const override { return 0; }
  std::uint64_t LinesSize(std::size_t, std::size_t, std::size_t, std::uint64_t) const override {
    return 0;
  }
  void ForEach(std::size_t, std::size_t, std::size_t,
               const std::function<bool(std::string_view)>&) const override {}
};

}  // namespace brisolt
