// How Windows spells a path: "\" and "/" both separate, and a path may start with a root of
// its own (a drive, a server's share, the system's "\\?\" and "\\.\" forms).
#include "conversion/file_system.h"

#include <algorithm>

namespace brisolt {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char Uppercase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Where the name that starts at from ends: at the next separator, or at the end.
std::size_t NameEnd(const std::string& path, std::size_t from) {
  const std::size_t end = path.find_first_of("\\/", from);
  return end == std::string::npos ? path.size() : end;
}

std::size_t PastSeparator(const std::string& path, std::size_t at) {
  return at < path.size() && IsSeparator(path[at]) ? at + 1 : at;
}

bool IsSystemForm(const std::string& path) {
  return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
         (path[2] == '?' || path[2] == '.') && IsSeparator(path[3]);
}

struct Root {
  std::size_t length = 0;  // with the separator after it, where there is one
  bool absolute = false;   // "C:" alone is the drive's current folder
};

Root RootOf(const std::string& path) {
  if (IsSystemForm(path)) {
    // The first name is a drive, a device, or "UNC" followed by a server and a share.
    std::size_t end = NameEnd(path, 4);
    const std::string first = path.substr(4, end - 4);
    if (first.size() == 3 && Uppercase(first[0]) == 'U' && Uppercase(first[1]) == 'N' &&
        Uppercase(first[2]) == 'C') {
      end = NameEnd(path, PastSeparator(path, end));
      end = NameEnd(path, PastSeparator(path, end));
    }
    return {PastSeparator(path, end), true};
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const std::size_t server = NameEnd(path, 2);
    return {PastSeparator(path, NameEnd(path, PastSeparator(path, server))), true};
  }
  if (path.size() >= 2 && path[1] == ':' && IsLetter(path[0])) {
    return path.size() >= 3 && IsSeparator(path[2]) ? Root{3, true} : Root{2, false};
  }
  if (!path.empty() && IsSeparator(path[0])) return {1, true};
  return {};
}

// The drive a path is on, uppercased, where it names one: "C:\x", "c:x", "\\?\C:\x".
char DriveOf(const std::string& path) {
  const std::size_t at = IsSystemForm(path) ? 4 : 0;
  if (path.size() < at + 2 || path[at + 1] != ':' || !IsLetter(path[at])) return '\0';
  return Uppercase(path[at]);
}

// Where the folder part of path ends: at its last separator past the root, else after the root.
std::size_t LastSeparator(const std::string& path, const Root& root) {
  const std::size_t last = path.find_last_of("\\/");
  return last == std::string::npos || last < root.length ? std::string::npos : last;
}

// The system takes a "\\?\" path as it is spelt: a name joined to one is spelt its way, "\"
// between names and "." and ".." taken as the system takes them in other paths.
std::string JoinInLongForm(std::string folder, const std::string& name) {
  const std::size_t root = RootOf(folder).length;
  for (std::size_t from = 0; from <= name.size();) {
    const std::size_t end = NameEnd(name, from);
    const std::string part = name.substr(from, end - from);
    if (part == "..") {
      while (folder.size() > root && IsSeparator(folder.back())) folder.pop_back();
      const std::size_t last = LastSeparator(folder, RootOf(folder));
      folder.resize(last == std::string::npos ? std::min(root, folder.size()) : last);
    } else if (!part.empty() && part != ".") {
      if (!IsSeparator(folder.back())) folder += '\\';
      folder += part;
    }
    from = end + 1;
  }
  return folder;
}

}  // namespace

bool IsAbsolutePath(const std::string& path) { return RootOf(path).absolute; }

// A name on a drive of its own ("D:x") is taken from that drive's current folder, unless the
// folder is on that drive.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (name.empty()) return folder;
  const Root nameRoot = RootOf(name);
  if (nameRoot.absolute) return name;
  if (nameRoot.length > 0) {
    return DriveOf(folder) == DriveOf(name) ? JoinPath(folder, name.substr(nameRoot.length))
                                            : name;
  }
  if (folder.empty()) return name;
  if (folder.compare(0, 4, "\\\\?\\") == 0) return JoinInLongForm(folder, name);
  const Root folderRoot = RootOf(folder);
  const bool bareDrive = folderRoot.length == folder.size() && !folderRoot.absolute;
  return IsSeparator(folder.back()) || bareDrive ? folder + name : folder + "\\" + name;
}

std::string FolderOfPath(const std::string& path) {
  const Root root = RootOf(path);
  const std::size_t last = LastSeparator(path, root);
  if (last != std::string::npos) return path.substr(0, last);
  return root.length > 0 ? path.substr(0, root.length) : std::string(".");
}

std::string NameOfPath(const std::string& path) {
  const Root root = RootOf(path);
  const std::size_t last = LastSeparator(path, root);
  return path.substr(last != std::string::npos ? last + 1 : root.length);
}

}  // namespace brisolt
