#include "cli/command_line.h"

#include "conversion/conversion_error.h"

namespace brisolt {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool directoryGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "-h" || argument == "--help")) {
      line.action = CommandLine::Action::ShowHelp;
      return line;
    } else if (!optionsEnded && argument == "--version") {
      line.action = CommandLine::Action::ShowVersion;
      return line;
    } else if (!optionsEnded && (argument == "-o" || argument == "--output")) {
      if (i + 1 == arguments.size()) throw ConversionError(argument + " needs a file name");
      line.outputName = arguments[++i];
    } else if (!optionsEnded && argument.rfind("--output=", 0) == 0) {
      line.outputName = argument.substr(9);
    } else if (!optionsEnded && argument == "--progress") {
      line.progress = CommandLine::Progress::Always;
    } else if (!optionsEnded && argument == "--no-progress") {
      line.progress = CommandLine::Progress::Never;
    } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
      throw ConversionError("unknown option \"" + argument + "\"");
    } else if (directoryGiven) {
      throw ConversionError("more than one directory given");
    } else {
      line.directory = argument;
      directoryGiven = true;
    }
  }
  return line;
}

}  // namespace brisolt
