#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/descriptor.h"
#include "conversion/line_store.h"

namespace brisolt {

// The result lines of a run. The list counts them and keeps them the way chosen when it is
// made, a type of its own each: only counted (CountedLines), for runs whose results go to the
// output file alone; packed in memory (PackedLines); or, as the window's list by default,
// read back from the run's output as it is written where that is a file of its own, packed
// where it is not (OutputLines). Callers see one type whatever the way.
class ResultsList {
 public:
  ResultsList();
  explicit ResultsList(std::unique_ptr<LineStore> lines);
  ~ResultsList();
  // A list moved from is only assigned to or destroyed.
  ResultsList(ResultsList&& other) noexcept;
  ResultsList& operator=(ResultsList&& other) noexcept;

  // The run's output is open: a list that reads its lines back from there takes it from
  // open, for reading from its start, the list owning what open gives; only for an empty list.
  // Every line appended from now on reaches that file, followed by the line end, in order.
  void ReadLinesBackFrom(const std::function<Descriptor()>& open);
  // The same from a file open for reading.
  void ReadLinesBackFrom(Descriptor file);
  bool ReadsLinesBack() const { return lines_->ReadsLinesBack(); }
  // The run ended with its output put in place at path, or given up: a list that reads its
  // lines back lets the file go where an open file holds its name, and reads them through path
  // while it leads to that file, or (given up) no more.
  void OutputInPlace(const std::string& path) { lines_->OutputInPlace(path); }
  void OutputGivenUp() { lines_->OutputGivenUp(); }
  // Whether the lines' bytes are kept, and so needed by Append.
  bool KeepsLines() const { return keepsLines_; }

  void Append(std::string_view line) {
    if (keepsLines_) lines_->Append(count_, line);
    ++count_;
  }
  void Clear();

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Line i, without its line end. The view stays valid until the next call or change; one
  // thread at a time.
  std::string_view Line(std::size_t i) const { return lines_->Line(i, count_); }

  // The size of line i without its line end, and lines first to last one by one until each
  // returns false; ForEach is safe beside Line on another thread while nothing is appended.
  std::uint64_t LineSize(std::size_t i) const { return lines_->Size(i, count_); }
  void ForEach(std::size_t first, std::size_t last,
               const std::function<bool(std::string_view)>& each) const {
    lines_->ForEach(first, last, count_, each);
  }

  // The bytes of lines first to last without their line ends, counted only until past limit
  // where each line's size is added apart.
  std::uint64_t LinesSize(std::size_t first, std::size_t last, std::uint64_t limit) const;

  // Every line followed by the line end, as the output file holds them; nothing where the
  // lines are only counted.
  std::string Text() const;

 private:
  std::unique_ptr<LineStore> lines_;
  bool keepsLines_;
  std::size_t count_ = 0;
};

}  // namespace brisolt
