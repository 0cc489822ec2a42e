#include "conversion/file_system.h"

// The calls that POSIX systems answer through the others: the volume comes with the rest of a
// look at no cost, a name is looked at without opening it, and a folder named is listed
// through the folder opened.
namespace brisolt {

OsError LookAtWithinVolume(const Descriptor& file, FileInfo& info) {
  if (const OsError error = LookAt(file, info)) return error;
  info.identity.volume = 0;
  return {};
}

OsError LookAtWithinVolume(const Folder& folder, const std::string& name, FileInfo& info) {
  if (const OsError error = LookAt(folder, name, info)) return error;
  info.identity.volume = 0;
  return {};
}

void LookAtEach(const Folder& folder, const std::vector<std::string>& names,
                std::vector<LookedAt>& found) {
  found.assign(names.size(), LookedAt{});
  for (std::size_t i = 0; i < names.size(); ++i) {
    found[i].error = LookAt(folder, names[i], found[i].info);
  }
}

// A stat, which opens nothing; the change time stands for the making.
OsError StampOf(const std::string& path, FileStamp& stamp) {
  FileInfo info;
  if (const OsError error = LookAt(path, info)) return error;
  stamp = {info.size, info.changed, info.modified};
  return {};
}

OsError ListDirectory(const std::string& directory,
                      const std::function<void(std::string_view name)>& each) {
  Folder folder;
  if (const OsError error = OpenFolder(directory, folder)) return error;
  return ListDirectory(folder, each);
}

}  // namespace brisolt
