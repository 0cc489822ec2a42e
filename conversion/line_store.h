#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace brisolt {

// Where a results list that keeps its lines has them. The list counts the lines itself and
// hands each call the line's number, so that a list that only counts needs no store.
class LineStore {
 public:
  virtual ~LineStore() = default;

  // Adds line number i, i being the number of lines added before.
  virtual void Append(std::size_t i, std::string_view line) = 0;
  // Line i of the count lines added, without its line end; the view stays valid until the
  // next call or change, one thread at a time.
  virtual std::string_view Line(std::size_t i, std::size_t count) const = 0;
  virtual bool ReadsLinesBack() const = 0;
  // The size of line i, without its line end, read from what the store keeps.
  virtual std::uint64_t Size(std::size_t i, std::size_t count) const = 0;
  // Calls each with lines first to last in order until it returns false. Safe beside Line
  // on another thread while no line is added.
  virtual void ForEach(std::size_t first, std::size_t last, std::size_t count,
                       const std::function<bool(std::string_view)>& each) const = 0;
};

}  // namespace brisolt
