#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brisolt {

// How far a Convert run has come.
struct ConvertProgress {
  std::size_t filesDone = 0;
  std::size_t filesTotal = 0;
  std::uint64_t bytesDone = 0;
  std::uint64_t bytesTotal = 0;
  std::string currentFile;        // the file being read, as the file list shows it
  std::string currentFileOnDisk;  // and its name on disk
  // Every file is read; the output is being written out and synced (currentFile names it).
  bool saving = false;
  // Why the run waits, while it does (as ConvertObserver::Waiting told it); empty otherwise.
  // ConvertJob keeps it until the next progress.
  std::string waiting;
};

// Watches a Convert run from the thread that runs it: told of progress now and then, and
// asked whether to stop. A stop ends the run like a failure of its own kind
// (kCancelledMessage, conversion_error.h).
class ConvertObserver {
 public:
  virtual ~ConvertObserver() = default;
  // Called at most every 50 ms or so.
  virtual void Progress(const ConvertProgress& progress) { (void)progress; }
  // Asked at least once per read block; also, from the thread that writes the output, while
  // a pipe as output takes nothing, so it must be safe to ask from another thread.
  virtual bool CancelRequested() { return false; }
  // Told once when the run has to wait (another run fills the same output), with the reason;
  // CancelRequested is asked while it waits.
  virtual void Waiting(const std::string& why) { (void)why; }
};

}  // namespace brisolt
