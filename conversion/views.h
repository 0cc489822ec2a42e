#pragma once

#include <string>
#include <vector>

#include "conversion/results_list.h"

namespace brisolt {

struct FileListEntry {
  std::string shownName;   // uppercased, as the list shows it
  std::string nameOnDisk;  // the entry's real name, which the run opens
};

// What the main window shows, held as data. The Show files and Convert commands read and
// write these views; the window only displays them.
struct MainViews {
  std::vector<FileListEntry> fileList;    // sorted without regard to case
  std::string outputName = "output.txt";  // relative to the working directory
  std::string countDisplay;
  ResultsList results;
  std::vector<std::string> errorList;  // names of files that failed the first-record check
  std::string statusText;
  bool conversionEnabled = false;  // the Convert button and the output-name field
};

}  // namespace brisolt
