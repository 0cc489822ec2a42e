#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/progress_line.h"

namespace brisolt {

struct CommandLine {
  enum class Action { Convert, ShowHelp, ShowVersion };
  Action action = Action::Convert;
  ProgressLine::Mode progress = ProgressLine::Mode::Auto;
  std::string outputName = "output.txt";
  bool outputGiven = false;  // by -o: taken from the current directory, not from DIRECTORY
  std::string directory = ".";

  // -o -: the results go to standard output and the report to standard error.
  bool ToStandardOutput() const { return outputGiven && outputName == "-"; }
};

// A file name as brisolt-convert prints it, one a line: a name holding control bytes, bytes
// that are not UTF-8 or characters that reorder the text after them, in the quoted form that
// GNU ls uses for the shell ('QQ'$'\n''ZZ99.AQD'); any other name as it is.
std::string ShownFileName(const std::string& name);

// A name inside a message: quoted for the shell as ShownFileName does where it needs escapes,
// else in double quotes ("ZZ.AQD").
std::string ShownInMessage(const std::string& name);

// Parses brisolt-convert's arguments (without the program name). Throws ConversionError
// with the usage problem.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace brisolt
