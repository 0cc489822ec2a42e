#pragma once

#include <memory>
#include <string>

namespace brisolt {

// The results of -o - on their way to standard output. The run writes them to a pipe of our
// own, named by path() as any pipe is, and a thread passes them on to standard output with
// plain writes: whatever standard output is (a pipe, a terminal, a file opened for appending,
// a socket), it is written where it stands, and its reader leaving is told apart from any
// other failure.
class StandardOutputRelay {
 public:
  StandardOutputRelay();  // throws ConversionError when standard output is closed
  ~StandardOutputRelay();
  StandardOutputRelay(const StandardOutputRelay&) = delete;
  StandardOutputRelay& operator=(const StandardOutputRelay&) = delete;

  const std::string& path() const { return path_; }

  // Whether the relay has stopped on a failure (then the run should stop too).
  bool Failed() const;

  // Waits until every byte the run wrote has reached standard output. Ends the process as
  // SIGPIPE would where the reader of standard output has left; throws ConversionError naming
  // "standard output" on any other failure; returns early when stop says so.
  template <class Stop>
  void Finish(Stop&& stop) {
    CloseWriteEnd();
    while (!WaitDone()) {
      if (stop()) return;
    }
    EndIfFailed();
  }

  // After a failed run: the failure of standard output, where there is one, is told instead.
  void EndIfFailed() const;

 private:
  struct Shared;  // with the thread, which may outlive us
  static void Relay(const std::shared_ptr<Shared>& shared);
  void CloseWriteEnd();
  bool WaitDone();  // a short wait; whether the relay is done

  std::shared_ptr<Shared> shared_;
  std::string path_;
};

// Ends the process by SIGPIPE, quietly, as a filter does whose reader has left: the shell
// reports 141.
[[noreturn]] void EndByBrokenPipe();

}  // namespace brisolt
