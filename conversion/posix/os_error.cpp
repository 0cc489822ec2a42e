/*
 * Maps POSIX errno values to the program's error kinds, and gives the calling thread's last error
 * code and its system text.
 */
#include <cerrno>
#include <cstring>
#include <iterator>

#include "conversion/os_error_kinds.h"

namespace brisolt {
namespace {

// Several codes share one kind: EACCES, EPERM and EROFS all count as NoAccess.
constexpr OsErrorCode kCodes[] = {
    {0, OsErrorKind::None},
    {ENOENT, OsErrorKind::NotFound},
    {ENOTDIR, OsErrorKind::NotADirectory},
    {EISDIR, OsErrorKind::IsADirectory},
    {EACCES, OsErrorKind::NoAccess},
    {EPERM, OsErrorKind::NoAccess},
    {EROFS, OsErrorKind::NoAccess},
    {ENXIO, OsErrorKind::NoReader},
    {ECANCELED, OsErrorKind::Cancelled},
    {EIO, OsErrorKind::Other},
};

}  // namespace

const OsErrorCodes& SystemErrorCodes() {
  static constexpr OsErrorCodes kTable{kCodes, std::size(kCodes), "Unknown error "};
  return kTable;
}

int LastSystemErrorCode() { return errno; }

// Copied into a std::string, since a later strerror call may overwrite its buffer.
std::string SystemErrorWords(int code) { return std::strerror(code); }

}  // namespace brisolt
