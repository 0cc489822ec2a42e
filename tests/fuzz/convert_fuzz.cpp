// Show files and Convert over a small folder made from the input, against the plain form of
// the rules: the list, the results, the output file, the error list and the status. The folder
// is in memory (memory_files.h), and the run keeps to the calling thread.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/convert.h"
#include "conversion/show_files.h"
#include "memory_files.h"
#include "plain_rules.h"
#include "simd_path.h"

namespace {

struct File {
  std::string name;
  std::string bytes;
};

// Up to four files, each taken up to the next 0xFF byte: its first byte picks the two
// letters of its name (so that some pass the first-record check and some not), the rest is
// its content.
std::vector<File> FilesFrom(const std::string& input) {
  static const char kLetters[] = "abAB";
  std::vector<File> files;
  std::size_t at = 0;
  while (files.size() < 4 && at <= input.size()) {
    std::size_t end = input.find('\xff', at);
    if (end == std::string::npos) end = input.size();
    std::string part = input.substr(at, end - at);
    const auto pick = static_cast<unsigned char>(part.empty() ? 0 : part[0]);
    if (!part.empty()) part.erase(0, 1);
    std::string name{kLetters[pick & 3], kLetters[(pick >> 2) & 3]};
    name += std::to_string(files.size()) + ((pick & 16) ? ".AQD" : ".aqd");
    files.push_back(File{name, part});
    at = end + 1;
  }
  return files;
}

void Mismatch(const char* what) {
  std::fprintf(stderr, "mismatch in %s\n", what);
  std::abort();
}

// The run and what it shows, checked; the views and the run's files closed when it returns.
void ConvertAndCheck(const std::string& folder, std::vector<File> files) {
  brisolt::MainViews views;
  brisolt::ShowFiles(views, folder);
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
    return brisolt::plain::Uppercase(a.name) < brisolt::plain::Uppercase(b.name);
  });
  if (views.fileList.size() != files.size()) Mismatch("the file list");
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (views.fileList[i].nameOnDisk != files[i].name ||
        views.fileList[i].shownName != brisolt::plain::Uppercase(files[i].name)) {
      Mismatch("the file list");
    }
  }
  if (views.countDisplay != std::to_string(files.size()) + " \".aqd\" files") Mismatch("the count");

  brisolt::Convert(views, folder);

  std::vector<std::string> results;
  std::vector<std::string> errors;
  for (const File& file : files) {
    const std::vector<std::string> lines = brisolt::plain::Lines(file.bytes);
    const std::string shown = brisolt::plain::Uppercase(file.name);
    if (brisolt::plain::Uppercase(brisolt::plain::Substring(lines[0], 2, 2)) !=
        brisolt::plain::Substring(shown, 1, 2)) {
      errors.push_back(shown);
      continue;
    }
    for (std::string& line : brisolt::plain::Results(lines)) results.push_back(std::move(line));
  }
  std::string text;
  for (const std::string& line : results) text += line + "\r\n";
  if (views.results.size() != results.size()) Mismatch("the number of results");
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (views.results.Line(i) != results[i]) Mismatch("a result line");
  }
  std::string output;
  if (!brisolt::memory_files::ReadFile(folder + "/output.txt", output) || output != text) {
    Mismatch("the output file");
  }
  if (views.errorList != errors) Mismatch("the error list");
  const std::string status =
      errors.empty() ? "No errors found" : "Errors in " + std::to_string(errors.size()) + " files";
  if (views.statusText != status || !views.countDisplay.empty()) Mismatch("the status");
}

}  // namespace

// No worker thread; the writer starts none for an output that fits in its buffer.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("BRISOLT_PIPELINE", "0", 1);
  brisolt::fuzz::TakeSimdPath(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = "/fuzz";
  brisolt::memory_files::Reset();
  brisolt::memory_files::MakeFolder(folder);
  std::vector<File> files = FilesFrom(std::string(reinterpret_cast<const char*>(data), size));
  for (const File& file : files)
    brisolt::memory_files::MakeFile(folder + "/" + file.name, file.bytes);
  ConvertAndCheck(folder, std::move(files));
  if (brisolt::memory_files::OpenDescriptors() != 0) Mismatch("the files left open");
  return 0;
}
