#pragma once

#include <string>

namespace brisolt {

// The folder that holds path, by its spelling: "." for a bare name, "/" for a name at the
// root. A file given where a folder is wanted (a drop, the command line) means this folder.
std::string FolderOf(const std::string& path);

}  // namespace brisolt
