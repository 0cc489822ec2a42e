// brisolt-convert: the Show files and Convert commands of Brisolt, without a window.
#include <signal.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "brisolt_version.h"
#include "cli/command_line.h"
#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "conversion/convert.h"
#include "conversion/io_error.h"
#include "conversion/output_warning.h"
#include "conversion/show_files.h"

namespace {

constexpr int kAllPassed = 0;
constexpr int kSomeFailedCheck = 1;
constexpr int kCommandFailed = 2;

constexpr char kUsage[] =
    "Usage: brisolt-convert [-o NAME] [DIRECTORY]\n"
    "Converts the \".aqd\" files of DIRECTORY (default: the current directory) into one\n"
    "output file, as the Brisolt window does with Show files and Convert.\n"
    "\n"
    "  -o, --output NAME  output file, relative to DIRECTORY (default: output.txt)\n"
    "      --progress     show how far the run has come on stderr from the start (by\n"
    "                     default only on a terminal, once the run has taken a second)\n"
    "      --no-progress  never show it\n"
    "  -h, --help         show this help and exit\n"
    "  -v, --version      show the version and exit\n"
    "\n"
    "Prints the number of files, the files that failed the first-record check (one a\n"
    "line) and the status. A name holding control bytes (a newline, ESC), bytes that\n"
    "are not UTF-8 or bidirectional overrides is printed, there and in error messages,\n"
    "quoted for the shell as GNU ls does it: 'QQ'$'\\n''ZZ99.AQD'; other names in\n"
    "messages stand in double quotes.\n"
    "Exit status: 0 when every file passed the check, 1 when some failed it (the output\n"
    "is still written), 2 when the command failed; then an earlier output is left as it\n"
    "was. Stopped by SIGHUP, SIGINT or SIGTERM, it ends by that signal (the shell shows\n"
    "129, 130 or 143) and an earlier output is left as it was.\n";

void PrintLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void FlushStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    brisolt::ThrowIoError("write", "standard output", errno);
  }
}

std::string AbsoluteDirectory(const std::string& directory) {
  char resolved[PATH_MAX];
  if (::realpath(directory.c_str(), resolved) == nullptr) {
    brisolt::ThrowIoError("open the directory", directory, errno);
  }
  return resolved;
}

brisolt::ProgressLine::Mode ProgressMode(brisolt::CommandLine::Progress progress) {
  switch (progress) {
    case brisolt::CommandLine::Progress::Always:
      return brisolt::ProgressLine::Mode::Always;
    case brisolt::CommandLine::Progress::Never:
      return brisolt::ProgressLine::Mode::Never;
    case brisolt::CommandLine::Progress::Auto:
      break;
  }
  return brisolt::ProgressLine::Mode::Auto;
}

int Run(const brisolt::CommandLine& line) {
  const std::string directory = AbsoluteDirectory(line.directory);
  brisolt::MainViews views;
  views.results = brisolt::ResultsList(brisolt::ResultsList::Storage::CountOnly);
  views.outputName = line.outputName;

  brisolt::ShowFiles(views, directory);
  PrintLine(views.countDisplay);
  brisolt::ProgressLine progress(ProgressMode(line.progress), stderr);
  // The summary is out before the output is put in place: an output that cannot be told
  // about is discarded, so that exit status 2 always leaves an earlier output as it was.
  brisolt::Convert(views, directory, &progress, [&views, &progress] {
    progress.Erase();
    // A signal from here on is let go by: the run either stops now or puts its output in place.
    brisolt::IgnoreInterrupts();
    if (brisolt::InterruptCaught()) throw brisolt::ConversionError("Conversion cancelled");
    for (const std::string& name : views.errorList) PrintLine(brisolt::ShownFileName(name));
    PrintLine(views.statusText);
    FlushStandardOutput();
  });
  if (const auto warning = brisolt::OutputJoinsListing(directory, views.outputName)) {
    std::fprintf(stderr, "brisolt-convert: warning: %s\n",
                 warning->Shown(brisolt::ShownInMessage).c_str());
  }
  return views.errorList.empty() ? kAllPassed : kSomeFailedCheck;
}

// Names in messages are quoted as the failed files are listed, so that no byte of a name
// reaches the terminal as a control.
std::string Shown(const brisolt::ConversionError& error) {
  return error.Shown(brisolt::ShownInMessage);
}

int Fail(const std::string& message) {
  if (brisolt::InterruptCaught()) brisolt::EndByInterrupt("brisolt-convert");
  std::fflush(stdout);
  std::fprintf(stderr, "brisolt-convert: %s\n", message.c_str());
  return kCommandFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // A pipe whose reader went away is a write error that names the file, not a silent end.
  ::signal(SIGPIPE, SIG_IGN);
  // Past the file-size limit likewise: the write fails with EFBIG and the run cleans up.
  ::signal(SIGXFSZ, SIG_IGN);
  brisolt::CatchInterrupts();
  brisolt::CommandLine line;
  try {
    line = brisolt::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const brisolt::ConversionError& error) {
    return Fail(Shown(error) + "\nTry 'brisolt-convert --help' for more information.");
  }
  try {
    int status = kAllPassed;
    switch (line.action) {
      case brisolt::CommandLine::Action::ShowHelp:
        std::fputs(kUsage, stdout);
        break;
      case brisolt::CommandLine::Action::ShowVersion:
        std::printf("brisolt-convert %s\n", brisolt::version::kVersionText);
        break;
      case brisolt::CommandLine::Action::Convert:
        status = Run(line);
        break;
    }
    if (brisolt::InterruptCaught()) brisolt::EndByInterrupt("brisolt-convert");
    FlushStandardOutput();
    return status;
  } catch (const brisolt::ConversionError& error) {
    return Fail(Shown(error));
  } catch (const std::bad_alloc&) {
    // Short of memory outside the run itself (the listing): no file is being read.
    return Fail(Shown(brisolt::NotEnoughMemory(line.outputName)));
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}
