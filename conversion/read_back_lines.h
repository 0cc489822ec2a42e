#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "conversion/descriptor.h"
#include "conversion/line_store.h"

namespace brisolt {

// Lines read back from the file that receives each of them followed by the line end, in
// order and from its start, keeping only a byte a line for its size and where every 64th
// line starts. A line that the file no longer holds in full (changed or cut by someone
// else) reads as empty.
class ReadBackLines final : public LineStore {
 public:
  explicit ReadBackLines(Descriptor file) : file_(std::move(file)) {}

  void Append(std::size_t i, std::string_view line) override;
  std::string_view Line(std::size_t i, std::size_t count) const override;
  bool ReadsLinesBack() const override { return true; }
  std::uint64_t Size(std::size_t i, std::size_t) const override { return Size(i); }
  void ForEach(std::size_t first, std::size_t last, std::size_t count,
               const std::function<bool(std::string_view)>& each) const override;

 private:
  std::uint64_t Size(std::size_t i) const;
  std::uint64_t Start(std::size_t i) const;

  Descriptor file_;
  std::uint64_t fileEnd_ = 0;  // where the next line will start in file_
  // Each line's size, kLongLine for one of that size or more, whose size is then in
  // longSizes_ by its number; and where every 64th line starts.
  std::vector<std::unique_ptr<std::uint8_t[]>> sizes_;
  std::vector<std::pair<std::size_t, std::uint64_t>> longSizes_;
  std::vector<std::uint64_t> starts_;
  mutable std::string readBack_;  // the line last read back
};

}  // namespace brisolt
