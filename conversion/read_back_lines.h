#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/descriptor.h"
#include "conversion/file_system.h"
#include "conversion/line_store.h"

namespace brisolt {

// Lines read back from the file that receives each of them followed by the line end, in
// order and from its start, keeping nothing a line: where every 64th line starts, and where a
// line of a kilobyte or more starts and its size. A line is found by reading its stretch of
// the file, from the nearest kept start to the next, and looking for the line ends there: a
// few kilobytes for lines of the usual size. The last stretches read stay in a small cache,
// so that the rows on screen are read once while the file keeps its size. A line that the file no
// longer holds in full (cut by someone else) reads as empty; so does every line of a stretch whose
// line ends are no longer where the lines put them (changed by someone else).
//
// Where an open file holds its name (OpenFilesHoldTheirNames), the file is let go when the run
// ends: once in place it is opened through the output's path where the cache misses, and read
// only while that still leads to it, every line reading as empty once another file has taken
// the name (seen by the size and times the name shows); a file given up is not read again, its
// lines reading as empty, unless it has no name left (HasNoName), which nothing then holds.
class ReadBackLines final : public LineStore {
 public:
  explicit ReadBackLines(Descriptor file) : file_(std::move(file)) {}

  bool ReadsLinesBack() const override { return true; }
  void OutputInPlace(const std::string& path) override;
  void OutputGivenUp() override;
  // Whether giving the output up closes the file, its rows then reading as empty: where an open
  // file holds its name and the file still has one.
  bool GivingUpClosesTheFile() const;
  // The bytes of the lines added, line ends included.
  std::uint64_t BytesAdded() const { return fileEnd_; }
  void Append(std::size_t i, std::string_view line) override;
  // Forgets every line; the file is then taken to receive them from its start again.
  void Clear() override;
  std::string_view Line(std::size_t i, std::size_t count) const override;
  std::uint64_t Size(std::size_t i, std::size_t) const override;
  // Counted from where the lines start in the file, whatever limit says.
  std::uint64_t LinesSize(std::size_t first, std::size_t last, std::size_t count,
                          std::uint64_t limit) const override;
  void ForEach(std::size_t first, std::size_t last, std::size_t count,
               const std::function<bool(std::string_view)>& each) const override;

 private:
  // The bytes of lines first to last in the file, line ends included.
  std::uint64_t Bytes(std::size_t first, std::size_t last) const;
  struct LongLine {
    std::size_t line;
    std::uint64_t start;
    std::uint64_t size;  // without the line end
  };
  // Lines first..first+count-1, none of them long, from offset start to end; read into bytes, with
  // where each line starts there (and one more for the end) once read.
  struct Stretch {
    std::size_t first = 0;
    std::size_t count = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::string bytes;
    std::vector<std::uint32_t> starts;           // of lines 0..good, the last one past the end
    std::size_t good = 0;                        // the lines 0..good-1 that the file holds
    std::string_view Line(std::size_t i) const;  // i counted in the whole list
  };

  std::uint64_t StartOf64th(std::size_t n) const;
  const LongLine* FindLong(std::size_t i) const;
  // The stretch that holds the short line i, not yet read.
  Stretch StretchOf(std::size_t i) const;
  void Read(const Descriptor& file, Stretch& stretch) const;
  // The file to read from now: the one held, else the output opened into opened through its
  // path while that leads to the file written; an invalid one where neither is.
  const Descriptor& Reading(Descriptor& opened) const;
  // Closes the file it was given, and the lines cached from it go with it.
  void LetFileGo();
  // The stretch of the short line i, read, from the cache.
  const Stretch& Cached(std::size_t i) const;
  // Empties the cache where file's size is not the one it was read at, or file is gone.
  void ForgetIfChanged(const Descriptor& file) const;
  std::uint64_t Start(std::size_t i) const;

  Descriptor file_;
  std::string path_;         // where the file is let go and read through its path
  FileIdentity identity_;    // of the file written, read through path_
  mutable FileStamp stamp_;  // what path_ showed when the cache was read
  std::size_t lines_ = 0;
  std::uint64_t fileEnd_ = 0;                       // where the next line will start in file_
  std::vector<std::vector<std::uint64_t>> starts_;  // of every 64th line, in chunks
  std::vector<LongLine> longLines_;
  mutable std::string readBack_;  // the long line last read back
  mutable std::array<Stretch, 4> cache_;
  mutable std::size_t nextInCache_ = 0;
  mutable std::uint64_t cachedFileSize_ = 0;  // the file's size when the cache was read
  mutable bool cached_ = false;
};

}  // namespace brisolt
