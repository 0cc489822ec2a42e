#include "conversion/os_error.h"

#include <cerrno>
#include <cstring>

namespace brisolt {
namespace {

OsErrorKind KindOf(int code) {
  switch (code) {
    case 0:
      return OsErrorKind::None;
    case ENOENT:
      return OsErrorKind::NotFound;
    case ENOTDIR:
      return OsErrorKind::NotADirectory;
    case EISDIR:
      return OsErrorKind::IsADirectory;
    case EACCES:
    case EPERM:
    case EROFS:
      return OsErrorKind::NoAccess;
    case ENXIO:
      return OsErrorKind::NoReader;
    case ECANCELED:
      return OsErrorKind::Cancelled;
    default:
      return OsErrorKind::Other;
  }
}

int CodeOf(OsErrorKind kind) {
  switch (kind) {
    case OsErrorKind::None:
      return 0;
    case OsErrorKind::NotFound:
      return ENOENT;
    case OsErrorKind::NotADirectory:
      return ENOTDIR;
    case OsErrorKind::IsADirectory:
      return EISDIR;
    case OsErrorKind::NoAccess:
      return EACCES;
    case OsErrorKind::NoReader:
      return ENXIO;
    case OsErrorKind::Cancelled:
      return ECANCELED;
    case OsErrorKind::Other:
      break;
  }
  return EIO;
}

}  // namespace

OsError OsError::Of(OsErrorKind kind) { return OsError(CodeOf(kind), kind); }

OsError OsError::Last() { return FromCode(errno); }

OsError OsError::FromCode(int code) { return OsError(code, KindOf(code)); }

std::string OsError::Text() const { return std::strerror(code_); }

}  // namespace brisolt
