#pragma once

#include <cstdint>

#include "conversion/os_error.h"

namespace brisolt {

#if defined(_WIN32)
using NativeHandle = void*;  // a HANDLE
inline NativeHandle NoHandle() { return reinterpret_cast<void*>(std::intptr_t{-1}); }
#else
using NativeHandle = int;  // a file descriptor
constexpr NativeHandle NoHandle() { return -1; }
#endif

// An open file or folder of the system, closed in one place. Close reports a failed close;
// the destructor only runs on paths that already fail or discard the file, so it closes
// without a report.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(NativeHandle handle) : handle_(handle) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : handle_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  NativeHandle get() const { return handle_; }
  bool valid() const { return handle_ != NoHandle(); }

  OsError Close();
  NativeHandle Release();

 private:
  NativeHandle handle_ = NoHandle();
};

// What closing file would report (a late write error, as a network file system gives at
// close), known while it stays open: every close of a copy asks the file system the same.
OsError CloseCopyOf(const Descriptor& file);

}  // namespace brisolt
