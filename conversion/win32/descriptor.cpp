#include "conversion/descriptor.h"

#include <windows.h>

namespace brisolt {

Descriptor::~Descriptor() {
  if (valid()) ::CloseHandle(handle_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (valid()) ::CloseHandle(handle_);
    handle_ = other.Release();
  }
  return *this;
}

OsError Descriptor::Close() {
  if (!valid()) return {};
  if (!::CloseHandle(Release())) return OsError::Last();
  return {};
}

NativeHandle Descriptor::Release() {
  NativeHandle handle = handle_;
  handle_ = NoHandle();
  return handle;
}

// Windows reports write errors at FlushFileBuffers, not at close; a copy's close says only
// whether the handle is sound.
OsError CloseCopyOf(const Descriptor& file) {
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), file.get(), ::GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    return OsError::Last();
  }
  return Descriptor(copy).Close();
}

}  // namespace brisolt
