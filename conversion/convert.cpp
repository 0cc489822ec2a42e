#include "conversion/convert.h"

#include <sys/stat.h>

#include "conversion/conversion_error.h"
#include "conversion/input_file.h"
#include "conversion/long_result_line.h"
#include "conversion/output_file.h"
#include "conversion/record.h"
#include "conversion/text.h"

namespace brisolt {
namespace {

std::string PathIn(const std::string& directory, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  return directory + "/" + name;
}

// Lines longer than this go to an output-only run piece by piece, so that a line of a
// gigabyte is held once, not three times.
constexpr std::size_t kLongLine = 64 << 20;
constexpr std::size_t kLongStretch = 1 << 20;

class ResultWriter {
 public:
  ResultWriter(ResultsList& results, OutputFile& output) : results_(results), output_(output) {}

  void Add(std::string_view record) {
    if (record.size() > kLongLine && results_.storage() == ResultsList::Storage::CountOnly) {
      results_.Append({});
      WriteLongResultLine(record, kLongStretch,
                          [this](std::string_view piece) { output_.Write(piece); });
      output_.Write("\r\n");
      return;
    }
    const std::size_t size = WriteResultLine(record, line_);
    if (line_.size() < size + 2) line_.resize(size + 2);
    results_.Append(std::string_view(line_.data(), size));
    line_[size] = '\r';
    line_[size + 1] = '\n';
    output_.Write(std::string_view(line_.data(), size + 2));
  }

 private:
  ResultsList& results_;
  OutputFile& output_;
  std::string line_;  // reused for every line, never shrinks
};

bool PassesFirstRecordCheck(std::string_view firstLine, const std::string& shownName) {
  return AsciiUppercase(Substring(firstLine, 2, 2)) == Substring(shownName, 1, 2);
}

// The first line is the first record too. Every line but the last is converted when it
// holds fewer than two markers; the last line always is, unless it is the only one.
void ConvertRecords(InputFile& input, std::string_view current, ResultWriter& writer) {
  if (input.AtEnd()) {
    if (CountMissingValues(current) < 2) writer.Add(current);
    return;
  }
  for (;;) {
    if (CountMissingValues(current) < 2) writer.Add(current);
    current = input.ReadLine();
    if (input.AtEnd()) break;
  }
  writer.Add(current);
}

// The output must not overwrite what the run reads: the same file under any name or link.
void RefuseOutputAmongInputs(const MainViews& views, const std::string& directory,
                             const std::string& outputPath) {
  struct stat output;
  if (::stat(outputPath.c_str(), &output) != 0 || !S_ISREG(output.st_mode)) return;
  for (const FileListEntry& entry : views.fileList) {
    struct stat input;
    if (entry.nameOnDisk.empty()) continue;
    if (::stat(PathIn(directory, entry.nameOnDisk).c_str(), &input) == 0 &&
        input.st_dev == output.st_dev && input.st_ino == output.st_ino) {
      throw ConversionError("The output \"" + views.outputName +
                            "\" is one of the files to convert");
    }
  }
}

}  // namespace

void Convert(MainViews& views, const std::string& workingDirectory, ConvertObserver* observer,
             const std::function<void()>& beforeOutputInPlace) {
  (void)observer;  // not wired yet
  if (views.outputName.empty()) throw ConversionError("No output file name given");
  const std::string outputPath = PathIn(workingDirectory, views.outputName);
  RefuseOutputAmongInputs(views, workingDirectory, outputPath);

  views.countDisplay.clear();
  views.results.Clear();
  views.errorList.clear();
  views.statusText.clear();
  long errors = 0;

  OutputFile output(outputPath, views.outputName);
  ResultWriter writer(views.results, output);

  const std::size_t count = views.fileList.size();
  for (std::size_t j = 0; j < count; ++j) {
    const FileListEntry& entry = views.fileList[j];
    if (entry.nameOnDisk.empty()) {
      throw ConversionError("The file list holds an empty entry: no file to convert");
    }
    InputFile input(PathIn(workingDirectory, entry.nameOnDisk), entry.nameOnDisk);
    const std::string_view first = input.ReadLine();
    if (PassesFirstRecordCheck(first, entry.shownName)) {
      ConvertRecords(input, first, writer);
    } else {
      views.errorList.push_back(entry.shownName);
      ++errors;
      views.statusText = "Errors in " + std::to_string(errors) + " files";
    }
    input.Close();
  }
  if (errors == 0) views.statusText = "No errors found";
  output.Finish();
  if (beforeOutputInPlace) beforeOutputInPlace();
  output.Commit();
}

}  // namespace brisolt
