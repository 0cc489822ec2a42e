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

// The result lines of a run, in one of three ways: packed in memory (packed_lines.h); read
// back from the output file as it is written (read_back_lines.h), for the window, which
// then does not keep them twice; or only counted, for runs whose results go to the output
// file alone. The list counts in every way and holds the lines in a LineStore, so that the
// callers see one type whatever the way.
class ResultsList {
 public:
  enum class Storage { KeepLines, CountOnly };

  explicit ResultsList(Storage storage = Storage::KeepLines) : storage_(storage) {}
  ~ResultsList();
  ResultsList(ResultsList&& other) noexcept;
  ResultsList& operator=(ResultsList&& other) noexcept;

  // From now until Clear, lines are read back from file, open for reading on the file that
  // receives every appended line followed by the line end, in order and from its start; the
  // list owns file. Only for an empty list that keeps its lines; with no file, lines are
  // kept as before.
  void ReadLinesBackFrom(Descriptor file);
  bool ReadsLinesBack() const { return lines_ != nullptr && lines_->ReadsLinesBack(); }

  void Append(std::string_view line) {
    if (storage_ == Storage::KeepLines) Keep(line);
    ++count_;
  }
  void Clear();

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Storage storage() const { return storage_; }

  // Line i, without its line end; only for a list that keeps its lines. The view stays valid
  // until the next call or change; one thread at a time.
  std::string_view Line(std::size_t i) const { return lines_->Line(i, count_); }

  // The size of line i without its line end, and lines first to last one by one until each
  // returns false; ForEach is safe beside Line on another thread while nothing is appended.
  // Only for a list that keeps its lines.
  std::uint64_t LineSize(std::size_t i) const { return lines_->Size(i, count_); }
  void ForEach(std::size_t first, std::size_t last,
               const std::function<bool(std::string_view)>& each) const {
    lines_->ForEach(first, last, count_, each);
  }

  // The bytes of lines first to last without their line ends, counted only until past limit
  // where each line's size is added apart; a list that reads its lines back counts them from
  // where they start in the file. Only for a list that keeps its lines.
  std::uint64_t LinesSize(std::size_t first, std::size_t last, std::uint64_t limit) const;

  // Every line followed by the line end, as the output file holds them.
  std::string Text() const;

 private:
  void Keep(std::string_view line);

  Storage storage_;
  std::size_t count_ = 0;
  std::unique_ptr<LineStore> lines_;  // none until a line is kept
};

}  // namespace brisolt
