#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace brisolt {

class BackgroundWriter;

// The output file, written so that no failure loses data: the bytes go into a temporary
// file beside it, which replaces the output only when Commit succeeds. A file in a directory
// that cannot take the temporary file is filled at Commit from results kept elsewhere. A
// target that is not a regular file (/dev/null, a pipe) is written directly.
//
// Failures while preparing or writing are kept, not thrown: the run reports them when it
// comes to save the file, and an earlier failure of the run itself takes precedence.
class OutputFile {
 public:
  // name is how messages call the file.
  OutputFile(const std::string& path, std::string name);
  ~OutputFile();  // an uncommitted temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view bytes);

  // A new descriptor open for reading on the file being written, for the caller to read the
  // results back from and close; -1 where the output is not a file of its own here (a device,
  // a pipe, results waiting elsewhere) or could not be made.
  int OpenForReadingBack() const;

  // Writes what is buffered into the file, without putting it in place: a run that failed
  // still reads back every line it wrote.
  void WriteOutBuffered();

  // Writes what is buffered, closes and puts the file in place; throws the first failure.
  void Commit();

 private:
  void Prepare(const std::string& path);
  void OpenTemporaryBeside(const std::string& target, bool replacesRegularFile, unsigned mode);
  void OpenStaging();
  void OpenDirectly(const std::string& target);
  void CopyStagedResults();
  void Flush();
  void Fail(std::string_view action, int error);
  void Discard();

  std::string name_;
  std::string target_;
  std::string temporary_;  // empty when writing directly
  int fd_ = -1;
  std::string buffer_;
  bool replacesFile_ = false;  // an earlier output is replaced, so it is synced first
  bool staged_ = false;        // fd_ holds the results until they are copied into target_
  std::string failure_;
  std::unique_ptr<BackgroundWriter> writer_;
};

}  // namespace brisolt
