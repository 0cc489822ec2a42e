/*
 * Gives the POSIX form of the command's system-dependent words: arguments taken as they are, no
 * output name refused, and the help's closing paragraph on exit statuses and signals.
 */
#include "cli/system_words.h"

namespace brisolt {

// Skips argv[0], the program's name; with argc 1 the range is empty.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void CheckOutputName(const std::string&) {}  // every name but "" is a file's here

// The shell reports a process ended by a signal as 128 plus that signal's number, so SIGHUP,
// SIGINT, SIGTERM and SIGPIPE show as 129, 130, 143 and 141.
const char kEndingHelp[] =
    "Exit status: 0 when every file passed the check, 1 when some failed it (the\n"
    "output is still written), 2 when the command failed; then an earlier output is\n"
    "left as it was. Stopped by SIGHUP, SIGINT or SIGTERM, it ends by that signal\n"
    "(the shell shows 129, 130 or 143) and an earlier output is left as it was.\n"
    "With -o -, a reader of standard output that leaves ends it quietly, as SIGPIPE\n"
    "ends a filter (the shell shows 141).\n";

}  // namespace brisolt
