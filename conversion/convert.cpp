#include "conversion/convert.h"

#include <sys/stat.h>

#include <chrono>
#include <optional>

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

// Tells the observer how far the run has come, at most every 50 ms, and stops the run when it
// asks to: once per file and once per block read.
class RunWatch {
 public:
  RunWatch(ConvertObserver& observer, const MainViews& views, const std::string& directory)
      : observer_(observer) {
    progress_.filesTotal = views.fileList.size();
    for (const FileListEntry& entry : views.fileList) {
      struct stat info;
      if (!entry.nameOnDisk.empty() &&
          ::stat(PathIn(directory, entry.nameOnDisk).c_str(), &info) == 0 &&
          S_ISREG(info.st_mode)) {
        progress_.bytesTotal += static_cast<std::uint64_t>(info.st_size);
      }
    }
  }

  void StartFile(std::size_t index, const std::string& shownName) {
    progress_.filesDone = index;
    progress_.currentFile = shownName;
    CheckCancel();
    Report(index == 0);
  }

  void BlockRead(std::size_t bytes) {
    progress_.bytesDone += bytes;
    CheckCancel();
    Report(false);
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kInterval = std::chrono::milliseconds(50);

  void CheckCancel() {
    if (observer_.CancelRequested()) throw ConversionError("Conversion cancelled");
  }

  void Report(bool now) {
    const Clock::time_point time = Clock::now();
    if (!now && time - lastReport_ < kInterval) return;
    lastReport_ = time;
    observer_.Progress(progress_);
  }

  ConvertObserver& observer_;
  ConvertProgress progress_;
  Clock::time_point lastReport_;
};

}  // namespace

void Convert(MainViews& views, const std::string& workingDirectory, ConvertObserver* observer,
             const std::function<void()>& beforeOutputInPlace) {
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
  std::optional<RunWatch> watch;
  if (observer) watch.emplace(*observer, views, workingDirectory);

  const std::size_t count = views.fileList.size();
  for (std::size_t j = 0; j < count; ++j) {
    const FileListEntry& entry = views.fileList[j];
    if (entry.nameOnDisk.empty()) {
      throw ConversionError("The file list holds an empty entry: no file to convert");
    }
    if (watch) watch->StartFile(j, entry.shownName);
    InputFile input(PathIn(workingDirectory, entry.nameOnDisk), entry.nameOnDisk);
    if (watch) input.OnBlockRead([&watch](std::size_t bytes) { watch->BlockRead(bytes); });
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
  // A cancel that comes while the output is finished still leaves the earlier one in place.
  if (observer && observer->CancelRequested()) throw ConversionError("Conversion cancelled");
  if (beforeOutputInPlace) beforeOutputInPlace();
  output.Commit();
}

}  // namespace brisolt
