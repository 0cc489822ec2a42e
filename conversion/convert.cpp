#include "conversion/convert.h"

#include <chrono>
#include <new>
#include <optional>

#include "conversion/conversion_error.h"
#include "conversion/file_system.h"
#include "conversion/input_file.h"
#include "conversion/io_error.h"
#include "conversion/output_file.h"
#include "conversion/record_pipeline.h"
#include "conversion/same_file.h"
#include "conversion/text.h"

namespace brisolt {
namespace {

// Reshaping a line takes room for its result as well as for the line.
void AddRecord(RecordPipeline& records, std::string_view line, bool always,
               const std::string& name) {
  try {
    records.Add(line, always);
  } catch (const RecordPipeline::LineTooLarge&) {
    throw LineTooLong(name, line.size());
  }
}

// The first line is the first record too. Every line but the last is converted when it
// holds fewer than two markers; the last line always is, unless it is the only one.
void ConvertRecords(InputFile& input, std::string_view current, RecordPipeline& records,
                    const std::string& name) {
  if (input.AtEnd()) {
    AddRecord(records, current, false, name);
    return;
  }
  for (;;) {
    AddRecord(records, current, false, name);
    // The lines the block in hand holds whole go on together, found by the worker.
    for (std::string_view lines; !(lines = input.ReadLines()).empty();) records.AddLines(lines);
    current = input.ReadLine();
    if (input.AtEnd()) break;
  }
  AddRecord(records, current, true, name);
}

// One look at every listed entry before the run: the output must not be one of them (the
// same file under any name or link, or seen through another mount), and their sizes are the
// total that progress counts to.
std::uint64_t SurveyInputs(const MainViews& views, const Folder& folder) {
  FileInfo output;
  const bool outputIsFile =
      !LookAt(folder, views.outputName, output) && output.type == FileType::Regular;
  std::vector<std::string> names;
  names.reserve(views.fileList.size());
  for (const FileListEntry& entry : views.fileList) {
    if (!entry.nameOnDisk.empty()) names.push_back(entry.nameOnDisk);
  }
  std::vector<LookedAt> looks;
  LookAtEach(folder, names, looks);
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const FileInfo& input = looks[i].info;
    if (looks[i].error || input.type != FileType::Regular) continue;
    if (outputIsFile &&
        (input.identity == output.identity ||
         OneFileThroughTwoMounts(folder, views.outputName, output, names[i], input))) {
      throw ConversionError(
          {"The output ", Named{views.outputName}, " is one of the files to convert"});
    }
    bytes += input.size;
  }
  return bytes;
}

// Tells the observer how far the run has come, at most every 50 ms, and stops the run when it
// asks to: once per file and once per block read.
class RunWatch {
 public:
  RunWatch(ConvertObserver& observer, std::size_t filesTotal, std::uint64_t bytesTotal)
      : observer_(observer) {
    progress_.filesTotal = filesTotal;
    progress_.bytesTotal = bytesTotal;
  }

  void StartFile(std::size_t index, const FileListEntry& entry) {
    progress_.filesDone = index;
    progress_.currentFile = entry.shownName;
    progress_.currentFileOnDisk = entry.nameOnDisk;
    CheckCancel();
    Report(index == 0);
  }

  // Told at once: putting a replaced output in place waits for it to reach the disk.
  void Saving(const std::string& outputName) {
    progress_.filesDone = progress_.filesTotal;
    progress_.currentFile = outputName;
    progress_.currentFileOnDisk = outputName;
    progress_.saving = true;
    Report(true);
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
    if (observer_.CancelRequested()) throw ConversionError(kCancelledMessage);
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

// converting: the name of the file being read, else the output's.
void ConvertInto(MainViews& views, const std::string& workingDirectory, ConvertObserver* observer,
                 const std::function<void()>& beforeOutputInPlace, std::string_view& converting) {
  views.writtenOutput = WrittenOutput{};
  if (views.outputName.empty()) throw ConversionError("No output file name given");
  views.writtenOutput.path = JoinPath(workingDirectory, views.outputName);
  // The folder the listing held, else the one named.
  Folder named;
  if (!views.listedFolder.valid()) {
    if (const OsError error = OpenFolder(workingDirectory, named)) {
      ThrowIoError("open the directory", workingDirectory, error);
    }
  }
  const Folder& folder = views.listedFolder.valid() ? views.listedFolder : named;
  if (!ReachesItsFiles(folder)) {
    throw ConversionError({"The folder ", Named{folder.path()},
                           " was moved or replaced after it was listed: press Show files to "
                           "list it again"});
  }
  const std::uint64_t bytesTotal = SurveyInputs(views, folder);

  views.countDisplay.clear();
  views.results.Clear();
  views.errorList.clear();
  views.checkFailures.clear();
  views.statusText.clear();
  long errors = 0;

  // A pipe as output that takes nothing, or a wait for another run, still lets a cancel stop
  // the run.
  OutputWaits waits;
  if (observer) {
    waits.stop = [observer] { return observer->CancelRequested(); };
    waits.waiting = [observer](const std::string& why) { observer->Waiting(why); };
  }
  OutputFile output(folder, views.outputName, views.outputName, std::move(waits));
  // The window's list reads its lines back from the output instead of keeping them twice.
  views.results.ReadLinesBackFrom([&output] { return output.OpenForReadingBack(); });
  RecordPipeline records(views.results, output);
  std::optional<RunWatch> watch;
  if (observer) watch.emplace(*observer, views.fileList.size(), bytesTotal);

  const std::size_t count = views.fileList.size();
  try {
    for (std::size_t j = 0; j < count; ++j) {
      const FileListEntry& entry = views.fileList[j];
      if (entry.nameOnDisk.empty()) {
        throw ConversionError("The file list holds an empty entry: no file to convert");
      }
      converting = entry.nameOnDisk;
      if (watch) watch->StartFile(j, entry);
      InputFile input(folder, entry.nameOnDisk, entry.nameOnDisk);
      if (watch) input.OnBlockRead([&watch](std::size_t bytes) { watch->BlockRead(bytes); });
      const std::string_view first = input.ReadLine();
      const std::string recordKey = AsciiUppercase(Substring(first, 2, 2));
      const std::string_view nameKey = Substring(entry.shownName, 1, 2);
      if (recordKey == nameKey) {
        records.StartFile(entry.nameOnDisk);
        ConvertRecords(input, first, records, entry.nameOnDisk);
      } else {
        views.errorList.push_back(entry.shownName);
        views.checkFailures.push_back({entry.nameOnDisk, recordKey, std::string(nameKey)});
        ++errors;
        views.statusText = "Errors in " + std::to_string(errors) + " files";
      }
      input.Close();
    }
    converting = views.outputName;
  } catch (...) {
    // The lines read before the failure are reshaped first, as a run one line at a time
    // would have done; a failure of that reshaping came earlier and is thrown instead.
    records.Abandon();
    output.WriteOutBuffered();
    throw;
  }
  records.Finish();
  if (errors == 0) views.statusText = "No errors found";
  if (watch) watch->Saving(views.outputName);
  output.Finish();
  // A cancel that comes while the output is finished still leaves the earlier one in place.
  if (observer && observer->CancelRequested()) throw ConversionError(kCancelledMessage);
  if (beforeOutputInPlace) beforeOutputInPlace();
  output.Commit();
  views.writtenOutput.lines = views.results.size();
  views.writtenOutput.bytes = output.bytesWritten();
}

}  // namespace

// Memory that runs out ends the run like any failure: by then everything the run held is
// released, the earlier output left as it was. A thread that cannot be started is no lack of
// memory: the run goes on with fewer.
void Convert(MainViews& views, const std::string& workingDirectory, ConvertObserver* observer,
             const std::function<void()>& beforeOutputInPlace) {
  std::string_view converting = views.outputName;
  // However the run ends, a list reading its lines back from the output hears of it.
  struct OutputSettled {
    ResultsList& results;
    bool inPlace = false;
    ~OutputSettled() {
      if (!inPlace) results.OutputGivenUp();
    }
  } settled{views.results};
  try {
    ConvertInto(views, workingDirectory, observer, beforeOutputInPlace, converting);
    settled.inPlace = true;
    views.results.OutputInPlace(views.writtenOutput.path);
  } catch (const RecordPipeline::ShortOfMemory& error) {
    // The worker's lines may be of a file before the one being read.
    throw NotEnoughMemory(error.file.empty() ? converting : error.file);
  } catch (const std::bad_alloc&) {
    throw NotEnoughMemory(converting);
  }
}

}  // namespace brisolt
