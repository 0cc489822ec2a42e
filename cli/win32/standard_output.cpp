#include "cli/standard_output.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/win32/console.h"
#include "conversion/io_error.h"

namespace brisolt {

struct StandardOutputRelay::Shared {
  HANDLE pipe = INVALID_HANDLE_VALUE;  // our end of the named pipe that the run writes to
  std::atomic<bool> failed{false};
  int error = 0;            // set before failed
  bool readerLeft = false;  // likewise
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool done = false;
  std::thread thread;
};

namespace {

HANDLE StandardOutput() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

// What a write to a pipe whose reader has gone fails with (wine: not connected).
bool IsReaderGone(DWORD error) {
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

// Returns 0, or the error of the write that failed.
DWORD WriteAllOut(const char* bytes, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(StandardOutput(), bytes, size, &written, nullptr)) return ::GetLastError();
    bytes += written;
    size -= written;
  }
  return 0;
}

}  // namespace

void StandardOutputRelay::Relay(const std::shared_ptr<Shared>& shared) {
  DWORD error = 0;
  if (!::ConnectNamedPipe(shared->pipe, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) {
    error = ::GetLastError();
  }
  std::vector<char> block(256 * 1024);
  while (error == 0) {
    DWORD got = 0;
    if (!::ReadFile(shared->pipe, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      // The run has closed its end: every byte is through.
      if (::GetLastError() != ERROR_BROKEN_PIPE) error = ::GetLastError();
      break;
    }
    error = WriteAllOut(block.data(), got);
  }
  if (error != 0) {
    shared->error = static_cast<int>(error);
    shared->readerLeft = IsReaderGone(error);
    shared->failed = true;
  }
  // With no reader left on our pipe the run's own writes fail at once instead of waiting.
  ::CloseHandle(shared->pipe);
  std::lock_guard<std::mutex> lock(shared->mutex);
  shared->done = true;
  shared->doneChanged.notify_all();
}

StandardOutputRelay::StandardOutputRelay() : shared_(std::make_shared<Shared>()) {
  const HANDLE out = StandardOutput();
  if (out == nullptr || out == INVALID_HANDLE_VALUE || ::GetFileType(out) == FILE_TYPE_UNKNOWN) {
    ThrowIoError("write", "standard output", OsError::FromCode(ERROR_INVALID_HANDLE));
  }
  // A pipe has a name on Windows only as a named pipe; one of our own, for one writer.
  static std::atomic<int> made{0};
  path_ = "\\\\.\\pipe\\brisolt-convert-" + std::to_string(::GetCurrentProcessId()) + "-" +
          std::to_string(made++);
  shared_->pipe = ::CreateNamedPipeA(
      path_.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 1 << 20,
      0, nullptr);
  if (shared_->pipe == INVALID_HANDLE_VALUE) {
    ThrowIoError("write", "standard output", OsError::Last());
  }
  shared_->thread = std::thread(Relay, shared_);
}

StandardOutputRelay::~StandardOutputRelay() {
  CloseWriteEnd();
  if (WaitDone()) {
    shared_->thread.join();
  } else {
    shared_->thread.detach();
  }
}

bool StandardOutputRelay::Failed() const { return shared_->failed; }

void StandardOutputRelay::EndIfFailed() const {
  if (!shared_->failed) return;
  if (shared_->readerLeft) EndByBrokenPipe();
  ThrowIoError("write", "standard output", OsError::FromCode(shared_->error));
}

// The run's end is its own and closed with the run; a run that never opened it leaves the
// relay waiting for a writer, which a moment's connection of our own ends.
void StandardOutputRelay::CloseWriteEnd() {
  const HANDLE end = ::CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (end != INVALID_HANDLE_VALUE) ::CloseHandle(end);
}

bool StandardOutputRelay::WaitDone() {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  return shared_->doneChanged.wait_for(lock, std::chrono::milliseconds(50),
                                       [this] { return shared_->done; });
}

// No signal ends a Windows program whose reader has left: it ends quietly with the status
// that the shell shows for a filter on Linux.
void EndByBrokenPipe() {
  std::fflush(stderr);
  RestoreConsoleForExit();  // _Exit runs no exit hook
  std::_Exit(141);
}

}  // namespace brisolt
