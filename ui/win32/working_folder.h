#pragma once

#include <string>

namespace brisolt {

// The working directory as the library names folders: UTF-8, without a trailing separator.
std::string WorkingDirectory();

// Makes path the working directory, or the folder of the file that path names, as the
// command line, a drop and the folder chooser mean it. Throws IoError naming path when the
// folder cannot be entered.
void EnterFolder(const std::wstring& path);

// Whether two folders are one, however they are spelt; a folder that is gone is no other's.
bool SameFolder(const std::string& a, const std::string& b);

}  // namespace brisolt
