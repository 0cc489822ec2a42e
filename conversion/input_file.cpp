#include "conversion/input_file.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "conversion/io_error.h"
#include "conversion/record_limits.h"

namespace brisolt {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfData = '\x1a';  // Ctrl-Z

const char* FindLineEnd(const char* from, const char* end) {
  const void* cr = std::memchr(from, kCr, static_cast<std::size_t>(end - from));
  return cr != nullptr ? static_cast<const char*>(cr) : end;
}

// The last CR in [from, to), or null.
const char* FindLastCr(const char* from, const char* to) {
#if defined(__GLIBC__)
  return static_cast<const char*>(::memrchr(from, kCr, static_cast<std::size_t>(to - from)));
#else
  while (to != from) {
    if (*--to == kCr) return to;
  }
  return nullptr;
#endif
}

// A line this long makes the carry take room for the rest of the file in one step, instead of
// doubling: doubling holds the old and the new copy at once.
constexpr std::size_t kLongLine = 4 << 20;

const Folder kWorkingDirectory;

// The block of a file read to its end goes on to the next file this thread opens: a new one
// for each of many small files costs more than their reading (on Windows most of all, where
// each is mapped afresh and its pages cleared). What a block held before is never read: only
// the bytes past a line, which may hold anything.
thread_local std::unique_ptr<char[]> spareBlock;

std::unique_ptr<char[]> TakeBlock() {
  if (spareBlock) return std::move(spareBlock);
  return std::unique_ptr<char[]>(new char[kBlockSize + kReadablePastLine]());
}

}  // namespace

InputFile::InputFile(const std::string& path, std::string name)
    : InputFile(kWorkingDirectory, path, std::move(name)) {}

InputFile::InputFile(const Folder& folder, const std::string& path, std::string name)
    : folder_(folder),
      path_(path),
      name_(std::move(name)),
      buffer_(TakeBlock()) {
  if (const OsError error = OpenForReading(folder_, path, file_))
    ThrowIoError("open", name_, error);
  FileInfo info;
  OsError error = LookAtWithinVolume(file_, info);
  if (!error && info.type == FileType::Directory) error = OsError::Of(OsErrorKind::IsADirectory);
  if (error) ThrowIoError("read", name_, error);
  if (info.type != FileType::Regular) {
    throw ConversionError({"Cannot read ", Named{name_}, ": Not a regular file"});
  }
  identity_ = info.identity;
  sizeAtOpen_ = info.size;
  pos_ = end_ = buffer_.get();
}

InputFile::~InputFile() {
  if (!spareBlock) spareBlock = std::move(buffer_);
}

// A Ctrl-Z in the block cuts the data there, so the rest of the reading sees it as the end
// of the file.
bool InputFile::Refill() {
  if (cutAtEndOfData_) return false;
  std::size_t got;
  if (const OsError error = Read(file_, buffer_.get(), kBlockSize, got)) {
    ThrowIoError("read", name_, error);
  }
  if (got == 0 && bytesRead_ < sizeAtOpen_) ThrowChanged();
  bytesRead_ += got;
  // The bytes that a line's readers may look past it read as zeros, whatever the block held.
  std::memset(buffer_.get() + got, 0, kReadablePastLine);
  if (blockRead_) blockRead_(got);
  pos_ = buffer_.get();
  end_ = pos_ + got;
  if (const void* cut = std::memchr(pos_, kEndOfData, got)) {
    end_ = static_cast<const char*>(cut);
    cutAtEndOfData_ = true;
  }
  return pos_ != end_;
}

void InputFile::ThrowChanged() const {
  throw ConversionError({"Cannot read ", Named{name_}, ": the file changed while it was read"});
}

std::string_view InputFile::KeepInCarry(std::string_view line) {
  if (line.data() != carry_.data()) carry_.assign(line);
  return carry_;
}

void InputFile::AddToCarry(const char* from, const char* to) {
  const auto adding = static_cast<std::size_t>(to - from);
  try {
    if (carry_.size() + adding > carry_.capacity() && carry_.size() >= kLongLine) {
      ReserveForLongLine(adding);
    }
    carry_.append(from, adding);
  } catch (const std::bad_alloc&) {
    // A line within a block is no size to blame: the run is short of memory.
    if (carry_.size() + adding <= kBlockSize) throw;
    throw LineTooLong(name_, carry_.size() + adding);
  }
}

// Room for the rest of the file, which holds the rest of the line. Where that does not fit,
// the line's true length is looked up, so that room is asked for it alone, or the message
// can say how long it is.
void InputFile::ReserveForLongLine(std::size_t adding) {
  FileInfo info;
  std::uint64_t size = sizeAtOpen_;
  if (!LookAtWithinVolume(file_, info) && info.size > size) size = info.size;
  const std::uint64_t rest = size > bytesRead_ ? size - bytesRead_ : 0;
  const std::uint64_t upTo = carry_.size() + adding + rest;
  try {
    carry_.reserve(static_cast<std::size_t>(upTo));
    return;
  } catch (const std::bad_alloc&) {
  }
  std::uint64_t length = carry_.size() + adding;
  // A look of its own: the block still holds the bytes that the carry is about to take.
  char look[16 * 1024 + kReadablePastLine];
  for (std::uint64_t at = bytesRead_;;) {
    std::size_t got = 0;
    if (ReadAt(file_, look, sizeof look - kReadablePastLine, at, got) || got == 0) break;
    std::memset(look + got, 0, kReadablePastLine);
    const char* from = look;
    const char* end = from + got;
    const char* cr = FindLineEnd(from, end);
    const void* cut = std::memchr(from, kEndOfData, static_cast<std::size_t>(cr - from));
    const char* stop = cut != nullptr ? static_cast<const char*>(cut) : cr;
    length += static_cast<std::uint64_t>(stop - from);
    if (stop != end) break;
    at += got;
  }
  try {
    carry_.reserve(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    throw LineTooLong(name_, length);
  }
}

std::string_view InputFile::ReadLine() {
  if (atEnd_) return {};
  // The usual line: its CR in the block, and data in the block after its line end.
  if (const char* const cr = FindLineEnd(pos_, end_); cr != end_) {
    const char* next = cr + 1;
    if (next != end_ && *next == kLf) ++next;
    if (next != end_) {
      const std::string_view line(pos_, static_cast<std::size_t>(cr - pos_));
      pos_ = next;
      return line;
    }
  }
  carry_.clear();
  bool spansBlocks = false;
  for (;;) {
    const char* lineEnd = FindLineEnd(pos_, end_);
    if (lineEnd == end_) {
      AddToCarry(pos_, end_);
      spansBlocks = true;
      if (!Refill()) {
        atEnd_ = true;
        return carry_;
      }
      continue;
    }

    std::string_view line(pos_, static_cast<std::size_t>(lineEnd - pos_));
    if (spansBlocks) {
      AddToCarry(line.data(), line.data() + line.size());
      line = carry_;
    }

    // Past the CR: skip a LF that follows it and see whether the data ends here.
    pos_ = lineEnd + 1;
    if (!HasDataAfter(line)) return line;
    if (*pos_ == kLf) {
      ++pos_;
      if (!HasDataAfter(line)) return line;
    }
    return line;
  }
}

// The last CR in the block whose line end is not the block's end: a line ending there is
// the last the block can hand out without reading on.
std::string_view InputFile::ReadLines() {
  if (atEnd_) return {};
  for (const char* before = end_; const char* cr = FindLastCr(pos_, before); before = cr) {
    const char* next = cr + 1;
    if (next != end_ && *next == kLf) ++next;
    if (next == end_) continue;
    const std::string_view lines(pos_, static_cast<std::size_t>(next - pos_));
    pos_ = next;
    return lines;
  }
  return {};
}

bool InputFile::HasDataAfter(std::string_view& line) {
  if (pos_ != end_) return true;
  line = KeepInCarry(line);  // the next block overwrites the one that line views
  if (Refill()) return true;
  atEnd_ = true;
  return false;
}

void InputFile::Close() {
  if (const OsError error = file_.Close()) ThrowIoError("close", name_, error);
  // Both looks leave out the volume: the same name led to both files.
  FileInfo now;
  if (!LookAtWithinVolume(folder_, path_, now) && now.identity != identity_) ThrowChanged();
}

}  // namespace brisolt
