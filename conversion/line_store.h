#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "conversion/descriptor.h"

namespace brisolt {

// How a results list keeps its lines: one type a way (counted_lines.h, packed_lines.h,
// output_lines.h), chosen when the list is made, each answering for its lines and their sizes.
// The list counts the lines itself and hands each call the line's number.
class LineStore {
 public:
  virtual ~LineStore() = default;

  // Whether the lines' bytes are kept at all; a way that only counts needs none, so that a
  // long line may go to the output piece by piece.
  virtual bool KeepsLines() const { return true; }
  // The run's output is open: a way that reads its lines back from there takes it from open,
  // before any line is added; the other ways keep theirs and never call it.
  virtual void ReadBackFrom(const std::function<Descriptor()>& open) { (void)open; }
  virtual bool ReadsLinesBack() const { return false; }
  // The run's output was put in place at path, or given up: a way that reads its lines back
  // may then read them otherwise (ReadBackLines); the other ways keep theirs.
  virtual void OutputInPlace(const std::string& path) { (void)path; }
  virtual void OutputGivenUp() {}

  // Adds line number i, i being the number of lines added before.
  virtual void Append(std::size_t i, std::string_view line) = 0;
  // Back to no lines, in the same way.
  virtual void Clear() = 0;
  // Line i of the count lines added, without its line end; the view stays valid until the
  // next call or change, one thread at a time.
  virtual std::string_view Line(std::size_t i, std::size_t count) const = 0;
  // The size of line i, without its line end, read from what the store keeps.
  virtual std::uint64_t Size(std::size_t i, std::size_t count) const = 0;
  // The bytes of lines first to last of count, first <= last < count, without their line ends;
  // a way that adds each line's size apart may stop once past limit.
  virtual std::uint64_t LinesSize(std::size_t first, std::size_t last, std::size_t count,
                                  std::uint64_t limit) const = 0;
  // Calls each with lines first to last in order until it returns false. Safe beside Line
  // on another thread while no line is added.
  virtual void ForEach(std::size_t first, std::size_t last, std::size_t count,
                       const std::function<bool(std::string_view)>& each) const = 0;
};

}  // namespace brisolt
