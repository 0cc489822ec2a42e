#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "conversion/line_store.h"

namespace brisolt {

// Lines packed into large blocks, with an index of eight bytes a line, so that a million of
// them cost little more than their bytes and little time to store.
class PackedLines final : public LineStore {
 public:
  PackedLines() = default;
  ~PackedLines() override;

  void Append(std::size_t i, std::string_view line) override;
  void Clear() override;
  std::string_view Line(std::size_t i, std::size_t count) const override;
  std::uint64_t Size(std::size_t i, std::size_t count) const override {
    return Line(i, count).size();
  }
  std::uint64_t LinesSize(std::size_t first, std::size_t last, std::size_t count,
                          std::uint64_t limit) const override;
  void ForEach(std::size_t first, std::size_t last, std::size_t count,
               const std::function<bool(std::string_view)>& each) const override {
    for (std::size_t i = first; i <= last; ++i) {
      if (!each(Line(i, count))) return;
    }
  }

 private:
  struct FreeMemory {
    void operator()(void* memory) const;
  };
  using Memory = std::unique_ptr<char, FreeMemory>;
  struct Block {
    Memory bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };

  void StartNewBlock(std::size_t lineSize);
  std::uint64_t& Entry(std::size_t i) const;

  std::vector<Block> blocks_;
  // Where each line starts: its block in the high bits, its offset there in the low ones.
  std::vector<std::unique_ptr<std::uint64_t, FreeMemory>> index_;
  // The next block, made ready on another thread while this one fills: the system takes
  // long to hand out memory never used before.
  std::future<Memory> nextBlock_;
};

}  // namespace brisolt
