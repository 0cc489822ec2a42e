// brisolt-convert: the Show files and Convert commands of Brisolt, without a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brisolt_version.h"
#include "cli/command_line.h"
#include "cli/interrupt.h"
#include "cli/process.h"
#include "cli/progress_line.h"
#include "cli/standard_output.h"
#include "cli/system_words.h"
#include "cli/terminal.h"
#include "conversion/convert.h"
#include "conversion/counted_lines.h"
#include "conversion/file_system.h"
#include "conversion/same_file.h"
#include "conversion/io_error.h"
#include "conversion/output_warning.h"
#include "conversion/show_files.h"
#include "conversion/standard_streams.h"

namespace {

constexpr int kAllPassed = 0;
constexpr int kSomeFailedCheck = 1;
constexpr int kCommandFailed = 2;

constexpr char kUsage[] =
    "Usage: brisolt-convert [-o NAME] [DIRECTORY]\n"
    "Converts the \".aqd\" files of DIRECTORY (default: the current directory) into\n"
    "one output file, as the Brisolt window does with Show files and Convert.\n"
    "\n"
    "  -o, --output NAME  the output file (default: output.txt in DIRECTORY); a\n"
    "                     relative NAME is taken from the current directory, and -\n"
    "                     is standard output, with the report on standard error\n"
    "      --progress     show how far the run has come on stderr from the start\n"
    "                     (by default only on a terminal, after the first second)\n"
    "      --no-progress  never show it\n"
    "  -h, --help         show this help and exit\n"
    "  -v, --version      show the version and exit\n"
    "\n"
    "Prints the number of files, the files that failed the first-record check (one\n"
    "a line) and the status. A name holding control bytes (a newline, ESC), bytes\n"
    "that are not UTF-8 or bidirectional overrides is printed, there and in error\n"
    "messages, quoted for the shell as GNU ls does it: 'QQ'$'\\n''ZZ99.AQD'; other\n"
    "names in messages stand in double quotes.\n";

// Where the report goes, and how its messages name the output.
struct Report {
  std::FILE* stream = stdout;  // standard output, unless the results go there
  // The output as the library is given it, and as messages call it: the name the user typed,
  // or "standard output".
  std::string outputPath;
  std::string outputShownName;
};

const char* NameOf(std::FILE* stream) {
  return stream == stdout ? "standard output" : "standard error";
}

// A stream that the program was started without takes nothing: the null device in its place
// would take the text and lose it.
void RefuseIfClosedAtStart(std::FILE* stream) {
  const auto which =
      stream == stdout ? brisolt::StandardStream::Output : brisolt::StandardStream::Error;
  if (brisolt::ClosedAtStart(which)) {
    brisolt::ThrowIoError("write", NameOf(stream), brisolt::ClosedStreamError());
  }
}

void PrintLine(const Report& report, const std::string& text) {
  RefuseIfClosedAtStart(report.stream);
  std::fwrite(text.data(), 1, text.size(), report.stream);
  std::fputc('\n', report.stream);
}

void Flush(std::FILE* stream, const char* name) {
  RefuseIfClosedAtStart(stream);
  if (std::fflush(stream) != 0 || std::ferror(stream)) {
    brisolt::ThrowIoError("write", name, brisolt::LastStreamError());
  }
}

void FlushStandardOutput() { Flush(stdout, "standard output"); }

// Names in messages are quoted as the failed files are listed, so that no byte of a name
// reaches the terminal as a control.
std::string Shown(const Report& report, const brisolt::ConversionError& error) {
  return error.Shown([&report](const std::string& name) {
    return brisolt::ShownInMessage(
        !report.outputPath.empty() && name == report.outputPath ? report.outputShownName : name);
  });
}

std::string OutputShownName(const brisolt::CommandLine& line) {
  return line.ToStandardOutput() ? "standard output" : line.outputName;
}

// A relative -o is taken from the current directory, as shell tools take their file names.
std::string OutputPath(const brisolt::CommandLine& line) {
  if (!line.outputGiven || line.outputName.empty()) return line.outputName;  // in DIRECTORY
  brisolt::CheckOutputName(line.outputName);
  if (brisolt::IsAbsolutePath(line.outputName)) return line.outputName;
  try {
    // As UTF-8: Windows would give the folder in the C library's code page otherwise.
    return brisolt::JoinPath(std::filesystem::current_path().u8string(), line.outputName);
  } catch (const std::filesystem::filesystem_error& error) {
    brisolt::ThrowIoError("create", line.outputName, error.code().value());
  }
}

// -o -, or a name of standard output itself (/dev/stdout): written where it stands, as -o -.
bool ToStandardOutput(const brisolt::CommandLine& line) {
  return line.ToStandardOutput() ||
         (line.outputGiven && brisolt::NamesStandardOutput(line.outputName));
}

int Run(const brisolt::CommandLine& line, Report& report) {
  const std::string directory = brisolt::AbsoluteDirectory(line.directory);
  brisolt::MainViews views;
  views.results = brisolt::ResultsList(std::make_unique<brisolt::CountedLines>());
  std::optional<brisolt::StandardOutputRelay> relay;
  if (ToStandardOutput(line)) {
    relay.emplace();
    views.outputName = relay->path();
    report.stream = stderr;
  } else {
    views.outputName = OutputPath(line);
  }
  report.outputPath = views.outputName;

  brisolt::ShowFiles(views, directory);
  if (relay) {
    // Appended to while it is read, an input would grow without end: standard output is
    // looked for among the inputs as a named output is, also through another mount.
    const brisolt::Descriptor standardOutput =
        brisolt::StandardStreamFile(brisolt::StandardStream::Output);
    for (const brisolt::FileListEntry& entry : views.fileList) {
      if (!entry.nameOnDisk.empty() &&
          brisolt::IsTheFileNamed(standardOutput, views.listedFolder, entry.nameOnDisk)) {
        throw brisolt::ConversionError(
            {"The output ", brisolt::Named{views.outputName}, " is one of the files to convert"});
      }
    }
  }
  PrintLine(report, views.countDisplay);
  if (line.progress == brisolt::ProgressLine::Mode::Always) RefuseIfClosedAtStart(stderr);
  // Results on the terminal that the line is shown on would break into it.
  const bool resultsOnTerminal = relay && brisolt::IsTerminal(stdout);
  brisolt::ProgressLine progress(
      resultsOnTerminal && line.progress == brisolt::ProgressLine::Mode::Auto
          ? brisolt::ProgressLine::Mode::Never
          : line.progress,
      stderr);
  const auto printSummary = [&views, &report] {
    for (const std::string& name : views.errorList) {
      PrintLine(report, brisolt::ShownFileName(name));
    }
    PrintLine(report, views.statusText);
  };
  if (!relay) {
    // The summary is out before the output is put in place: an output that cannot be told
    // about is discarded, so that exit status 2 always leaves an earlier output as it was.
    brisolt::Convert(views, directory, &progress, [&progress, &printSummary] {
      progress.Erase();
      // A signal from here on is let go by: the run either stops now or puts its output in
      // place.
      brisolt::IgnoreInterrupts();
      if (brisolt::InterruptCaught()) throw brisolt::ConversionError(brisolt::kCancelledMessage);
      printSummary();
      FlushStandardOutput();
    });
    if (const auto warning = brisolt::OutputJoinsListing(directory, views.outputName)) {
      std::fprintf(stderr, "brisolt-convert: warning: %s\n", Shown(report, *warning).c_str());
    }
    return views.errorList.empty() ? kAllPassed : kSomeFailedCheck;
  }
  // Standard output has nothing to put in place: a signal stops the run to the end, and the
  // summary follows the results.
  progress.StopAlsoWhen([&relay] { return relay->Failed(); });
  try {
    brisolt::Convert(views, directory, &progress);
    progress.Erase();
    relay->Finish([] { return brisolt::InterruptCaught() != 0; });
  } catch (...) {
    // Standard output's own failure is what stopped the run; its reader leaving ends it quietly.
    if (!brisolt::InterruptCaught()) relay->EndIfFailed();
    throw;
  }
  if (brisolt::InterruptCaught()) brisolt::EndByInterrupt("brisolt-convert");
  printSummary();
  Flush(stderr, "standard error");
  return views.errorList.empty() ? kAllPassed : kSomeFailedCheck;
}

int Fail(const std::string& message) {
  if (brisolt::InterruptCaught()) brisolt::EndByInterrupt("brisolt-convert");
  std::fflush(stdout);
  std::fprintf(stderr, "brisolt-convert: %s\n", message.c_str());
  return kCommandFailed;
}

}  // namespace

int main(int argc, char** argv) {
  brisolt::OpenClosedStandardStreams();
  brisolt::PrepareProcess();
  brisolt::CatchInterrupts();
  Report report;
  brisolt::CommandLine line;
  try {
    line = brisolt::ParseCommandLine(brisolt::ProgramArguments(argc, argv));
  } catch (const brisolt::ConversionError& error) {
    return Fail(Shown(report, error) + "\nTry 'brisolt-convert --help' for more information.");
  }
  report.outputShownName = OutputShownName(line);
  try {
    int status = kAllPassed;
    switch (line.action) {
      case brisolt::CommandLine::Action::ShowHelp:
        std::fputs(kUsage, stdout);
        std::fputs(brisolt::kEndingHelp, stdout);
        break;
      case brisolt::CommandLine::Action::ShowVersion:
        std::printf("brisolt-convert %s\n", brisolt::version::kVersionText);
        break;
      case brisolt::CommandLine::Action::Convert:
        status = Run(line, report);
        break;
    }
    if (brisolt::InterruptCaught()) brisolt::EndByInterrupt("brisolt-convert");
    FlushStandardOutput();
    return status;
  } catch (const brisolt::ConversionError& error) {
    return Fail(Shown(report, error));
  } catch (const std::bad_alloc&) {
    // Short of memory outside the run itself (the listing): no file is being read.
    return Fail(Shown(report, brisolt::NotEnoughMemory(report.outputShownName)));
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}
