#include "conversion/convert.h"

#include "conversion/conversion_error.h"
#include "conversion/input_file.h"
#include "conversion/output_file.h"
#include "conversion/record_pipeline.h"
#include "conversion/text.h"

namespace brisolt {
namespace {

std::string PathIn(const std::string& directory, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  return directory + "/" + name;
}

bool PassesFirstRecordCheck(std::string_view firstLine, const std::string& shownName) {
  return AsciiUppercase(Substring(firstLine, 2, 2)) == Substring(shownName, 1, 2);
}

// The first line is the first record too. Every line but the last is converted when it
// holds fewer than two markers; the last line always is, unless it is the only one.
void ConvertRecords(InputFile& input, std::string_view current, RecordPipeline& records) {
  if (input.AtEnd()) {
    records.Add(current, false);
    return;
  }
  for (;;) {
    records.Add(current, false);
    current = input.ReadLine();
    if (input.AtEnd()) break;
  }
  records.Add(current, true);
}

}  // namespace

void Convert(MainViews& views, const std::string& workingDirectory, ConvertObserver* observer) {
  (void)observer;  // not wired yet
  if (views.outputName.empty()) throw ConversionError("No output file name given");

  views.countDisplay.clear();
  views.results.Clear();
  views.errorList.clear();
  views.statusText.clear();
  long errors = 0;

  OutputFile output(PathIn(workingDirectory, views.outputName), views.outputName);
  // The window's list reads its lines back from the output instead of keeping them twice.
  if (views.results.storage() == ResultsList::Storage::KeepLines) {
    views.results.ReadLinesBackFrom(output.OpenForReadingBack());
  }
  RecordPipeline records(views.results, output);

  const std::size_t count = views.fileList.size();
  try {
    for (std::size_t j = 0; j < count; ++j) {
      const FileListEntry& entry = views.fileList[j];
      if (entry.nameOnDisk.empty()) {
        throw ConversionError("The file list holds an empty entry: no file to convert");
      }
      InputFile input(PathIn(workingDirectory, entry.nameOnDisk), entry.nameOnDisk);
      const std::string_view first = input.ReadLine();
      if (PassesFirstRecordCheck(first, entry.shownName)) {
        ConvertRecords(input, first, records);
      } else {
        views.errorList.push_back(entry.shownName);
        ++errors;
        views.statusText = "Errors in " + std::to_string(errors) + " files";
      }
      input.Close();
    }
  } catch (...) {
    // The lines read before the failure are reshaped first, as a run one line at a time
    // would have done; a failure of that reshaping came earlier and is thrown instead.
    records.Abandon();
    output.WriteOutBuffered();
    throw;
  }
  records.Finish();
  if (errors == 0) views.statusText = "No errors found";
  output.Commit();
}

}  // namespace brisolt
