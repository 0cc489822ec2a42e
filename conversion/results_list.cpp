#include "conversion/results_list.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace brisolt {
namespace {

constexpr std::size_t kHugePage = 2 << 20;
constexpr std::size_t kBlockSize = 4 << 20;
constexpr std::size_t kIndexChunk = kBlockSize / sizeof(std::uint64_t);  // lines per chunk
constexpr int kOffsetBits = 40;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
constexpr std::size_t kSizesChunk = 1 << 20;
constexpr std::size_t kLinesPerStart = 64;
constexpr std::uint8_t kLongLine = 255;

// Memory for many lines. Asked for in huge pages where the system has them: a million lines
// touch thousands of ordinary pages, and each first touch costs a fault.
void* AllocateLarge(std::size_t& size) {
  size = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, size);
  if (memory == nullptr) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  ::madvise(memory, size, MADV_HUGEPAGE);
#endif
  return memory;
}

// Memory already handed out by the system, so that filling it costs no faults.
void* AllocateTouched(std::size_t& size) {
  auto* memory = static_cast<char*>(AllocateLarge(size));
  for (std::size_t at = 0; at < size; at += 4096) memory[at] = 0;
  return memory;
}

}  // namespace

void ResultsList::FreeMemory::operator()(void* memory) const { std::free(memory); }

std::uint64_t& ResultsList::Entry(std::size_t i) const {
  return index_[i / kIndexChunk].get()[i % kIndexChunk];
}

ResultsList::~ResultsList() { CloseFile(); }

ResultsList::ResultsList(ResultsList&& other) noexcept { *this = std::move(other); }

ResultsList& ResultsList::operator=(ResultsList&& other) noexcept {
  if (this == &other) return *this;
  if (nextBlock_.valid()) nextBlock_.wait();
  CloseFile();
  storage_ = other.storage_;
  count_ = std::exchange(other.count_, 0);
  file_ = std::exchange(other.file_, -1);
  fileEnd_ = std::exchange(other.fileEnd_, 0);
  sizes_ = std::move(other.sizes_);
  longSizes_ = std::move(other.longSizes_);
  starts_ = std::move(other.starts_);
  blocks_ = std::move(other.blocks_);
  index_ = std::move(other.index_);
  nextBlock_ = std::move(other.nextBlock_);
  return *this;
}

void ResultsList::CloseFile() {
  if (file_ >= 0) ::close(file_);
  file_ = -1;
  fileEnd_ = 0;
  sizes_.clear();
  longSizes_.clear();
  starts_.clear();
  readBack_ = std::string();
}

void ResultsList::ReadLinesBackFrom(int file) {
  if (file < 0) return;
  if (storage_ != Storage::KeepLines || count_ != 0) {
    ::close(file);
    return;
  }
  CloseFile();
  file_ = file;
}

void ResultsList::AppendReadBack(std::size_t size) {
  const std::size_t i = count_;
  if (i % kSizesChunk == 0) sizes_.emplace_back(new std::uint8_t[kSizesChunk]);
  if (i % kLinesPerStart == 0) starts_.push_back(fileEnd_);
  if (size >= kLongLine) longSizes_.emplace_back(i, size);
  sizes_.back()[i % kSizesChunk] = static_cast<std::uint8_t>(size < kLongLine ? size : kLongLine);
  fileEnd_ += size + 2;
  ++count_;
}

std::uint64_t ResultsList::ReadBackSize(std::size_t i) const {
  const std::uint8_t size = sizes_[i / kSizesChunk][i % kSizesChunk];
  if (size < kLongLine) return size;
  const auto long_ = std::lower_bound(longSizes_.begin(), longSizes_.end(),
                                      std::make_pair(i, std::uint64_t{0}));
  return long_->second;
}

void ResultsList::Append(std::string_view line) {
  const std::size_t i = count_;
  if (storage_ == Storage::CountOnly) {
    ++count_;
    return;
  }
  if (file_ >= 0) return AppendReadBack(line.size());

  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < line.size()) {
    StartNewBlock(line.size());
  }
  if (i % kIndexChunk == 0) {
    std::size_t size = kIndexChunk * sizeof(std::uint64_t);
    index_.emplace_back(static_cast<std::uint64_t*>(AllocateLarge(size)));
  }

  Block& block = blocks_.back();
  if (!line.empty()) std::memcpy(block.bytes.get() + block.used, line.data(), line.size());
  Entry(i) = (static_cast<std::uint64_t>(blocks_.size() - 1) << kOffsetBits) | block.used;
  block.used += line.size();
  ++count_;
}

void ResultsList::StartNewBlock(std::size_t lineSize) {
  Block block;
  block.capacity = kBlockSize;
  if (lineSize <= kBlockSize && nextBlock_.valid()) {
    block.bytes = nextBlock_.get();
  } else {
    block.capacity = lineSize > kBlockSize ? lineSize : kBlockSize;
    block.bytes.reset(static_cast<char*>(AllocateLarge(block.capacity)));
  }
  blocks_.push_back(std::move(block));
  if (!nextBlock_.valid()) {
    nextBlock_ = std::async(std::launch::async, [] {
      std::size_t size = kBlockSize;
      return Memory(static_cast<char*>(AllocateTouched(size)));
    });
  }
}

// Reads the line with its CR LF, so that a line whose bytes were changed under it is seen.
std::string_view ResultsList::LineReadBack(std::size_t i) const {
  std::uint64_t start = starts_[i / kLinesPerStart];
  for (std::size_t j = i - i % kLinesPerStart; j < i; ++j) start += ReadBackSize(j) + 2;
  const auto size = static_cast<std::size_t>(ReadBackSize(i) + 2);
  if (readBack_.size() < size) readBack_.resize(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(file_, readBack_.data() + got, size - got,
                              static_cast<off_t>(start + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  if (readBack_[size - 2] != '\r' || readBack_[size - 1] != '\n') return {};
  return std::string_view(readBack_.data(), size - 2);
}

std::string_view ResultsList::Line(std::size_t i) const {
  if (file_ >= 0) return LineReadBack(i);
  const std::uint64_t entry = Entry(i);
  const std::size_t blockNumber = entry >> kOffsetBits;
  const Block& block = blocks_[blockNumber];
  const std::size_t start = entry & kOffsetMask;
  std::size_t end = block.used;
  if (i + 1 < count_) {
    const std::uint64_t next = Entry(i + 1);
    if ((next >> kOffsetBits) == blockNumber) end = next & kOffsetMask;
  }
  return std::string_view(block.bytes.get() + start, end - start);
}

void ResultsList::Clear() {
  if (nextBlock_.valid()) nextBlock_.wait();
  CloseFile();
  count_ = 0;
  blocks_.clear();
  index_.clear();
}

std::string ResultsList::Text() const {
  std::string text;
  if (storage_ == Storage::CountOnly) return text;
  for (std::size_t i = 0; i < count_; ++i) text.append(Line(i)).append("\r\n");
  return text;
}

}  // namespace brisolt
