/*
 * Provides the Windows forms of three command-line pieces: the program's arguments, split again
 * from the wide command line and narrowed one by one; the check that an output name must pass; and
 * the closing text of the help, which gives exit statuses and naming rules.
 */
#include "cli/system_words.h"

#include <windows.h>

#include "conversion/win32/command_arguments.h"
#include "conversion/win32/stream_names.h"
#include "conversion/win32/wide_names.h"

namespace brisolt {

// From the command line itself: the C library's reading of "C:\dir\" -o x as one argument
// would take the options into the folder's name.
std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> arguments;
  // The int and char** from the C runtime go unused; CommandArguments splits the wide line again.
  for (const std::wstring& argument : CommandArguments(::GetCommandLineW())) {
    arguments.push_back(Narrow(argument));
  }
  return arguments;
}

void CheckOutputName(const std::string& name) { RefuseStreamName(name); }

// The 141 given here is the status that EndByBrokenPipe passes to _Exit, so the text and that call
// must change together.
const char kEndingHelp[] =
    "Exit status: 0 when every file passed the check, 1 when some failed it (the\n"
    "output is still written), 2 when the command failed; then an earlier output is\n"
    "left as it was. Ctrl+C or Ctrl+Break in the console, or closing the console\n"
    "window, stops the run: it ends with 0xC000013A (cmd's %ERRORLEVEL% shows\n"
    "-1073741510) and an earlier output is left as it was; a second Ctrl+C ends it\n"
    "at once, and the unfinished output goes with it. Names are printed in UTF-8;\n"
    "the console shows them as they are while the command runs and gets its own\n"
    "code page back at the end. A folder given as \"C:\\dir with space\\\" is that\n"
    "folder. An output name may hold a colon only after a drive letter (C:\\).\n"
    "With -o -, a reader of standard output that leaves ends it with status 141.\n";

}  // namespace brisolt
