#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/file_system.h"
#include "conversion/results_list.h"

namespace brisolt {

struct FileListEntry {
  std::string shownName;   // uppercased, as the list shows it
  std::string nameOnDisk;  // the entry's real name, which the run opens
};

// Why a listed file failed the first-record check: the key its first record holds and the
// one its name asks for, both as bytes.
struct CheckFailure {
  std::string nameOnDisk;
  std::string recordKey;  // characters 2 and 3 of the first record, uppercased
  std::string nameKey;    // the first two characters of the shown name
};

// The output of the last Convert, as the windows tell of it: its full path as shown (the output
// name in the folder converted), known as the run starts; the result lines and bytes written
// to it, once it is in place.
struct WrittenOutput {
  std::string path;
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

// What the main window shows, held as data. The Show files and Convert commands read and
// write these views; the window only displays them.
struct MainViews {
  std::vector<FileListEntry> fileList;    // sorted without regard to case
  std::string outputName = "output.txt";  // relative to the working directory
  std::string countDisplay;
  ResultsList results;
  std::vector<std::string> errorList;       // names of files that failed the first-record check
  std::vector<CheckFailure> checkFailures;  // why, one for each entry of the error list
  std::string statusText;
  bool conversionEnabled = false;  // the Convert button and the output-name field
  WrittenOutput writtenOutput;
  // The folder that the file list was made in, held until the next listing: Convert converts
  // there, wherever the folder is by then.
  Folder listedFolder;
};

}  // namespace brisolt
