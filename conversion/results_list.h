#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brisolt {

// The result lines of a run. Lines are packed into large blocks, with an index of eight bytes
// a line, so that a million of them cost little more than their bytes and little time to
// store. A list that only counts keeps no line, for runs whose results go to the output file
// alone.
class ResultsList {
 public:
  enum class Storage { KeepLines, CountOnly };

  explicit ResultsList(Storage storage = Storage::KeepLines) : storage_(storage) {}

  void Append(std::string_view line);
  void Clear();

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Storage storage() const { return storage_; }

  // Line i, without its line end; only for a list that keeps its lines.
  std::string_view Line(std::size_t i) const;

  // Every line followed by CR LF, as the output file holds them.
  std::string Text() const;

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

  Storage storage_;
  std::size_t count_ = 0;
  std::vector<Block> blocks_;
  // Where each line starts: its block in the high bits, its offset there in the low ones.
  std::vector<std::unique_ptr<std::uint64_t, FreeMemory>> index_;
  // The next block, made ready on another thread while this one fills: the system takes
  // long to hand out memory never used before.
  std::future<Memory> nextBlock_;
};

}  // namespace brisolt
