#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/conversion_error.h"
#include "conversion/descriptor.h"
#include "conversion/file_system.h"
#include "conversion/os_error.h"
#include "conversion/output_way.h"

namespace brisolt {

class BackgroundWriter;

// The output file, written so that no failure or kill loses data or leaves a file behind.
// Each way of writing is an OutputWay that the output's policy chooses: a new file made in
// the output's folder and put in place when complete; an existing file that the folder does
// not let us replace, filled in place from results kept elsewhere once the run has
// succeeded; a device or pipe, written directly.
//
// Opening throws when the output cannot be made at all. Failures while writing are kept:
// the run reports them when it comes to save the file, so that a failure of the run itself
// takes precedence.
class OutputFile {
 public:
  // name is how messages call the file; path is taken from folder unless it is absolute (from
  // the working directory where folder was never opened). An output that cannot be written yet
  // is given up on once waits.stop says so; the run then ends as cancelled.
  OutputFile(const Folder& folder, const std::string& path, std::string name,
             OutputWaits waits = {});
  OutputFile(const std::string& path, std::string name, OutputWaits waits = {});
  ~OutputFile();  // an output not put in place is discarded, an earlier one left as it was
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view bytes);
  // How many bytes Write was given.
  std::uint64_t bytesWritten() const { return bytesWritten_; }

  // A new handle open for reading on the file being written, for the caller to read the
  // results back from; an invalid one where the output is not a file of its own here (a
  // device, a pipe, results waiting elsewhere) or could not be made.
  Descriptor OpenForReadingBack() const;

  // Writes what is buffered into the file, without putting it in place: a run that failed
  // still reads back every line it wrote.
  void WriteOutBuffered();

  // Writes what is buffered and makes sure the output can be put in place: synced to disk
  // where it replaces a file, what its close would report asked for, room reserved where a
  // file is filled in place. Throws the first failure; the earlier output is still as it was.
  void Finish();

  // Puts the finished output in place. Throws on failure.
  void Commit();

 private:
  void Flush();
  void WriteLast();
  void FailWrite(const OsError& error);
  void ThrowIfFailed() const;

  std::string name_;
  std::unique_ptr<OutputWay> way_;
  std::string buffer_;
  std::uint64_t bytesWritten_ = 0;
  std::optional<ConversionError> failure_;
  std::unique_ptr<BackgroundWriter> writer_;
};

}  // namespace brisolt
