/*
 * Stores lines back to back in 4 MiB blocks and keeps, for each line, a 64-bit entry in a chunked
 * index that records where it starts. A line ends where the next line starts in the same block, or
 * at the block's used size. Append starts a new block when a line does not fit, taking one that a
 * background task has already allocated and touched. Line, Size, LinesSize and ForEach all read
 * through Entry.
 */
#include "conversion/packed_lines.h"

#include <cstring>
#include <system_error>

#include "conversion/large_memory.h"

namespace brisolt {
namespace {

constexpr std::size_t kBlockSize = 4 << 20;
// 4 MiB / 8 bytes gives 524288 entries, so each index chunk is as large as a block.
constexpr std::size_t kIndexChunk = kBlockSize / sizeof(std::uint64_t);  // lines per chunk
constexpr int kOffsetBits = 40;
// The low 40 bits hold the offset and the high 24 hold the block number: a line in block 3 at
// offset 100 is (3 << 40) | 100.
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;

// Memory already handed out by the system, so that filling it costs no faults.
void* AllocateTouched(std::size_t& size) {
  auto* memory = static_cast<char*>(AllocateLarge(size));
  // One write per 4096-byte page makes the system provide each page now, on the helper thread
  // rather than on the writer's.
  for (std::size_t at = 0; at < size; at += 4096) memory[at] = 0;
  return memory;
}

}  // namespace

void PackedLines::FreeMemory::operator()(void* memory) const { FreeLarge(memory); }

PackedLines::~PackedLines() {
  if (nextBlock_.valid()) nextBlock_.wait();
}

std::uint64_t& PackedLines::Entry(std::size_t i) const {
  return index_[i / kIndexChunk].get()[i % kIndexChunk];
}

void PackedLines::Append(std::size_t i, std::string_view line) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < line.size()) {
    StartNewBlock(line.size());
  }
  // A chunk is allocated only when i reaches a chunk boundary, so lines must be appended with i
  // counting up from 0.
  if (i % kIndexChunk == 0) {
    std::size_t size = kIndexChunk * sizeof(std::uint64_t);
    index_.emplace_back(static_cast<std::uint64_t*>(AllocateLarge(size)));
  }

  Block& block = blocks_.back();
  if (!line.empty()) std::memcpy(block.bytes.get() + block.used, line.data(), line.size());
  Entry(i) = (static_cast<std::uint64_t>(blocks_.size() - 1) << kOffsetBits) | block.used;
  block.used += line.size();
}

// The block being made ready stays for the lines to come.
void PackedLines::Clear() {
  blocks_.clear();
  index_.clear();
}

void PackedLines::StartNewBlock(std::size_t lineSize) {
  Block block;
  block.capacity = kBlockSize;
  if (lineSize <= kBlockSize && nextBlock_.valid()) {
    block.bytes = nextBlock_.get();
  } else {
    // A line over 4 MiB gets a block of its own size, and the prepared block stays for later
    // lines.
    block.capacity = lineSize > kBlockSize ? lineSize : kBlockSize;
    block.bytes.reset(static_cast<char*>(AllocateLarge(block.capacity)));
  }
  blocks_.push_back(std::move(block));
  if (!nextBlock_.valid()) {
    try {
      nextBlock_ = std::async(std::launch::async, [] {
        std::size_t size = kBlockSize;
        return Memory(static_cast<char*>(AllocateTouched(size)));
      });
    } catch (const std::system_error&) {
      // No thread to be had: the next block is taken when it is needed, here.
    }
  }
}

std::string_view PackedLines::Line(std::size_t i, std::size_t count) const {
  const std::uint64_t entry = Entry(i);
  const std::size_t blockNumber = entry >> kOffsetBits;
  const Block& block = blocks_[blockNumber];
  const std::size_t start = entry & kOffsetMask;
  std::size_t end = block.used;
  if (i + 1 < count) {
    const std::uint64_t next = Entry(i + 1);
    // Two lines share an end and a start only when they are in the same block; otherwise the line
    // runs to the block's used size.
    if ((next >> kOffsetBits) == blockNumber) end = next & kOffsetMask;
  }
  return std::string_view(block.bytes.get() + start, end - start);
}

std::uint64_t PackedLines::LinesSize(std::size_t first, std::size_t last, std::size_t count,
                                     std::uint64_t limit) const {
  std::uint64_t bytes = 0;
  // Stops once the sum passes limit, so the result can exceed limit by up to one line's size.
  for (std::size_t i = first; i <= last && bytes <= limit; ++i) bytes += Line(i, count).size();
  return bytes;
}

}  // namespace brisolt
