/*
 * Fills the window's file list with the working folder's ".aqd" files. CollectFileNames keeps each
 * name ending in the extension in any case, as a name on disk and a copy to show, and sorts them
 * case-blind. ShowFiles then uppercases the shown names, sets the count and enables conversion, or
 * leaves one empty entry and throws. StartFresh resets the views except the output name.
 */
#include "conversion/show_files.h"

#include <algorithm>
#include <utility>

#include "conversion/conversion_error.h"
#include "conversion/file_system.h"
#include "conversion/text.h"

namespace brisolt {
namespace {

bool EndsWithIgnoringCase(const std::string& name, const std::string& suffix) {
  return name.size() >= suffix.size() &&
         AsciiUppercase(std::string_view(name).substr(name.size() - suffix.size())) ==
             AsciiUppercase(suffix);
}

// The order of the uppercased names, as the list shows them; the real name breaks ties so
// that two names differing only in case always come in the same order.
bool ComesBefore(const FileListEntry& a, const FileListEntry& b) {
  const std::string& left = a.nameOnDisk;
  const std::string& right = b.nameOnDisk;
  const auto [l, r] =
      std::mismatch(left.begin(), left.end(), right.begin(), right.end(),
                    [](char x, char y) { return UppercaseAsciiByte(x) == UppercaseAsciiByte(y); });
  if (l == left.end() || r == right.end()) {
    // One name is the other's prefix ignoring case: the shorter comes first, so "abc" precedes
    // "ABCd"; names of equal length differ only in case and are ordered by their bytes, so "ABC"
    // precedes "abc".
    return left.size() != right.size() ? left.size() < right.size() : left < right;
  }
  return UppercaseAsciiByte(*l) < UppercaseAsciiByte(*r);
}

}  // namespace

OsError CollectFileNames(const Folder& directory, const std::string& extension,
                         std::vector<FileListEntry>& list) {
  const OsError error = ListDirectory(directory, [&](std::string_view found) {
    std::string name(found);
    // Braced initialization evaluates left to right, so the first field copies name before the
    // second takes it by move.
    if (EndsWithIgnoringCase(name, extension)) list.push_back(FileListEntry{name, std::move(name)});
  });
  // Sorted even when listing failed, over whatever was collected.
  std::sort(list.begin(), list.end(), ComesBefore);
  return error;
}

OsError CollectFileNames(const std::string& directory, const std::string& extension,
                         std::vector<FileListEntry>& list) {
  Folder folder;
  if (const OsError error = OpenFolder(directory, folder)) return error;
  return CollectFileNames(folder, extension, list);
}

void ShowFiles(MainViews& views, const std::string& workingDirectory) {
  views.fileList.clear();
  // The previous folder is released first, so a failed open leaves listedFolder empty.
  views.listedFolder = Folder();
  OsError error = OpenFolder(workingDirectory, views.listedFolder);
  if (!error) error = CollectFileNames(views.listedFolder, ".aqd", views.fileList);
  for (FileListEntry& entry : views.fileList) AsciiUppercaseInPlace(entry.shownName);

  if (error) {
    // On either failure the list holds one empty entry, not what was collected.
    views.fileList.assign(1, FileListEntry{});
    throw ConversionError({"Cannot search Brisolt`s directory ", Named{workingDirectory},
                           " for \".aqd\" files: " + error.Text()});
  }
  if (views.fileList.empty()) {
    views.fileList.assign(1, FileListEntry{});
    throw ConversionError(
        {"In Brisolt`s directory ", Named{workingDirectory}, " there are no \".aqd\" files"});
  }
  views.countDisplay = std::to_string(views.fileList.size()) + " \".aqd\" files";
  views.conversionEnabled = true;
}

void StartFresh(MainViews& views) {
  MainViews fresh;
  fresh.outputName = std::move(views.outputName);
  // Every other field is reset to its default.
  views = std::move(fresh);
}

}  // namespace brisolt
