#pragma once

#include <memory>

#include "conversion/line_store.h"
#include "conversion/packed_lines.h"
#include "conversion/read_back_lines.h"

namespace brisolt {

// The window's way: the lines read back from the run's output as it is written, where the
// output is a file of its own (ReadBackLines), so that the window does not keep them twice;
// packed in memory (PackedLines) where it is not, before the first run, and after a run that
// failed while its file could not be read on.
class OutputLines final : public LineStore {
 public:
  void ReadBackFrom(const std::function<Descriptor()>& open) override;
  bool ReadsLinesBack() const override { return readBack_ != nullptr; }
  void OutputInPlace(const std::string& path) override {
    if (readBack_) readBack_->OutputInPlace(path);
  }
  // Where the file given up must close, its lines move into memory first, up to
  // kKeptFromAFileGivenUp bytes, so that the rows shown stay readable.
  void OutputGivenUp() override;

  void Append(std::size_t i, std::string_view line) override { Current().Append(i, line); }
  void Clear() override;
  std::string_view Line(std::size_t i, std::size_t count) const override {
    return Current().Line(i, count);
  }
  std::uint64_t Size(std::size_t i, std::size_t count) const override {
    return Current().Size(i, count);
  }
  std::uint64_t LinesSize(std::size_t first, std::size_t last, std::size_t count,
                          std::uint64_t limit) const override {
    return Current().LinesSize(first, last, count, limit);
  }
  void ForEach(std::size_t first, std::size_t last, std::size_t count,
               const std::function<bool(std::string_view)>& each) const override {
    Current().ForEach(first, last, count, each);
  }

 private:
  LineStore& Current() { return readBack_ ? static_cast<LineStore&>(*readBack_) : packed_; }
  const LineStore& Current() const {
    return readBack_ ? static_cast<const LineStore&>(*readBack_) : packed_;
  }

  PackedLines packed_;
  std::unique_ptr<ReadBackLines> readBack_;  // from the output, until Clear
};

}  // namespace brisolt
