#pragma once

#include <string>
#include <vector>

#include "conversion/os_error.h"
#include "conversion/views.h"

namespace brisolt {

// Adds every entry of directory whose name ends in extension, without regard to case, to
// list: files, directories, dot-files and links alike. The list stays sorted without regard
// to case, ties broken by the real name. Returns the error that stopped the search.
OsError CollectFileNames(const Folder& directory, const std::string& extension,
                         std::vector<FileListEntry>& list);
OsError CollectFileNames(const std::string& directory, const std::string& extension,
                         std::vector<FileListEntry>& list);

// Show files: lists the ".aqd" entries of workingDirectory uppercased, shows their count
// and enables Convert, and holds the folder for Convert. Throws ConversionError when there is
// none.
void ShowFiles(MainViews& views, const std::string& workingDirectory);

// Another folder is to be listed: the views keep nothing of the last folder (its files,
// results, errors, status) but the output name the user typed, and Convert waits for a
// listing that succeeds.
void StartFresh(MainViews& views);

}  // namespace brisolt
