#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/descriptor.h"
#include "conversion/file_system.h"

namespace brisolt {

// A ".aqd" file read line by line under the data file rules: a line ends at CR, a LF right
// after that CR belongs to the line end, any other LF is an ordinary byte, and Ctrl-Z ends
// the data like the end of the file. Reads in large blocks. A file that ends before the size
// it had when opened, or whose name leads to another file by the time it is closed, changed
// while it was read; bytes added meanwhile are read as part of it.
class InputFile {
 public:
  // name is how messages call the file. path is taken from folder unless it is absolute; a
  // folder never opened is the working directory, which folder must outlive the file.
  InputFile(const Folder& folder, const std::string& path, std::string name);
  InputFile(const std::string& path, std::string name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next line without its line end; an empty line once the end of the data is reached.
  // The view stays valid until the next call.
  std::string_view ReadLine();

  // The lines from the reading position on that ReadLine would hand out one by one from the
  // block in hand, each with its line end, up to the last whose line end has data after it
  // there; none of them is the last line of the data. Empty where the block holds no such
  // line. kReadablePastLine (record_limits.h) bytes after the view may be read, whatever they
  // hold. The view stays valid until the next call.
  std::string_view ReadLines();

  // True once the reading position stands at the end of the file or at a Ctrl-Z.
  bool AtEnd() const { return atEnd_; }

  void Close();

  // Called with the size of every block read, before its lines are handed out; it may throw
  // to stop the reading.
  void OnBlockRead(std::function<void(std::size_t)> hook) { blockRead_ = std::move(hook); }

 private:
  bool Refill();
  // Whether a byte follows the reading position, reading the next block if needed.
  bool HasDataAfter(std::string_view& line);
  std::string_view KeepInCarry(std::string_view line);
  void AddToCarry(const char* from, const char* to);
  void ReserveForLongLine(std::size_t adding);
  [[noreturn]] void ThrowChanged() const;

  const Folder& folder_;
  std::string path_;
  std::string name_;
  Descriptor file_;
  FileIdentity identity_;
  std::uint64_t sizeAtOpen_ = 0;
  std::uint64_t bytesRead_ = 0;
  std::unique_ptr<char[]> buffer_;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  std::string carry_;  // a line that spans blocks, or one kept while the next block is read
  bool cutAtEndOfData_ = false;  // the block read last held a Ctrl-Z
  bool atEnd_ = false;
  std::function<void(std::size_t)> blockRead_;
};

}  // namespace brisolt
