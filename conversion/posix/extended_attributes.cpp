#include "conversion/posix/extended_attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string_view>
#include <vector>

namespace brisolt {
namespace {

// Fills bytes by get (a list or a value), growing it while the attribute grows meanwhile.
// Returns 0 or the error.
int ReadGrowing(std::string& bytes, const std::function<ssize_t(char*, std::size_t)>& get) {
  for (;;) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return errno;
    bytes.resize(static_cast<std::size_t>(size));
    if (size == 0) return 0;  // asked with no room, the call would give the size again
    const ssize_t got = get(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
}

bool KeepsNone(int error) { return error == ENOTSUP; }

std::vector<std::string> NamesIn(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  return names;
}

// Only the attributes that say who may use the file or that the user set are taken away:
// the system's own (a security label) stay as the new file was given them.
bool MayRemove(std::string_view name) {
  return name.rfind("user.", 0) == 0 || name.rfind("system.posix_acl_access", 0) == 0;
}

}  // namespace

int CopyExtendedAttributes(const std::string& path, int fd) {
  std::string list;
  int error = ReadGrowing(
      list, [&](char* bytes, std::size_t size) { return ::llistxattr(path.c_str(), bytes, size); });
  if (KeepsNone(error)) return 0;
  if (error != 0) return error;
  const std::vector<std::string> kept = NamesIn(list);

  std::string own;
  error = ReadGrowing(own,
                      [&](char* bytes, std::size_t size) { return ::flistxattr(fd, bytes, size); });
  if (error != 0 && !KeepsNone(error)) return error;
  for (const std::string& name : NamesIn(own)) {
    if (!MayRemove(name) || std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
    if (::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) return errno;
  }

  for (const std::string& name : kept) {
    std::string value;
    error = ReadGrowing(value, [&](char* bytes, std::size_t size) {
      return ::lgetxattr(path.c_str(), name.c_str(), bytes, size);
    });
    if (error == ENODATA) continue;  // removed meanwhile
    if (error != 0) return error;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
  }
  return 0;
}

}  // namespace brisolt
