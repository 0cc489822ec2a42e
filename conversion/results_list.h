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
// alone. A list that keeps its lines may instead read them back from the output file as it
// is written, keeping only a byte a line for its size and where every 64th line starts.
class ResultsList {
 public:
  enum class Storage { KeepLines, CountOnly };

  explicit ResultsList(Storage storage = Storage::KeepLines) : storage_(storage) {}
  ~ResultsList();
  ResultsList(ResultsList&& other) noexcept;
  ResultsList& operator=(ResultsList&& other) noexcept;

  // From now until Clear, lines are read back from file, a descriptor open for reading on
  // the file that receives every appended line followed by CR LF, in order and from its
  // start; the list owns file and closes it. Only for an empty list that keeps its lines;
  // with file -1, lines are kept as before. A line that the file no longer holds in full
  // (changed or cut by someone else) reads as empty.
  void ReadLinesBackFrom(int file);
  bool ReadsLinesBack() const { return file_ >= 0; }

  void Append(std::string_view line);
  void Clear();

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Storage storage() const { return storage_; }

  // Line i, without its line end; only for a list that keeps its lines. The view stays valid
  // until the next call or change; one thread at a time.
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

  void AppendReadBack(std::size_t size);
  std::uint64_t ReadBackSize(std::size_t i) const;
  std::string_view LineReadBack(std::size_t i) const;
  void CloseFile();

  Storage storage_;
  std::size_t count_ = 0;
  int file_ = -1;
  std::uint64_t fileEnd_ = 0;  // where the next line will start in file_
  // For lines read back: each line's size, kLongLine for one of that size or more, whose
  // size is then in longSizes_ by its number; and where every 64th line starts.
  std::vector<std::unique_ptr<std::uint8_t[]>> sizes_;
  std::vector<std::pair<std::size_t, std::uint64_t>> longSizes_;
  std::vector<std::uint64_t> starts_;
  mutable std::string readBack_;  // the line last read back from file_
  std::vector<Block> blocks_;
  // Where each line starts: its block in the high bits, its offset there in the low ones.
  std::vector<std::unique_ptr<std::uint64_t, FreeMemory>> index_;
  // The next block, made ready on another thread while this one fills: the system takes
  // long to hand out memory never used before.
  std::future<Memory> nextBlock_;
};

}  // namespace brisolt
