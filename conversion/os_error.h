#pragma once

#include <string>

#include "conversion/os_error_kinds.h"

namespace brisolt {

// A failed system call as the system reported it: its own code (errno here, GetLastError on
// Windows), the kind the library acts on, and the system's words for it in messages.
class OsError {
 public:
  OsError() = default;
  OsError(int code, OsErrorKind kind) : code_(code), kind_(kind) {}

  // The system's own error for kind, as a call that failed that way would report it.
  static OsError Of(OsErrorKind kind);
  // The error that the last failed system call of this thread left.
  static OsError Last();
  static OsError FromCode(int code);

  explicit operator bool() const { return kind_ != OsErrorKind::None; }
  int code() const { return code_; }
  OsErrorKind kind() const { return kind_; }
  std::string Text() const;

 private:
  int code_ = 0;
  OsErrorKind kind_ = OsErrorKind::None;
};

}  // namespace brisolt
