#include "cli/command_line.h"

#include "conversion/conversion_error.h"

namespace brisolt {
namespace {

bool IsControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

void AppendEscaped(char c, std::string& to) {
  static constexpr char kLetters[] = "abtnvfr";  // bytes 7 to 13
  const auto byte = static_cast<unsigned char>(c);
  to += '\\';
  if (byte >= 7 && byte <= 13) {
    to += kLetters[byte - 7];
    return;
  }
  to += static_cast<char>('0' + (byte >> 6));
  to += static_cast<char>('0' + ((byte >> 3) & 7));
  to += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string ShownFileName(const std::string& name) {
  bool hasControl = false;
  for (const char c : name) hasControl = hasControl || IsControlByte(c);
  if (!hasControl) return name;
  std::string shown = "'";
  bool inEscapes = false;  // inside $'...'
  for (const char c : name) {
    if (IsControlByte(c)) {
      if (!inEscapes) shown += "'$'";
      inEscapes = true;
      AppendEscaped(c, shown);
      continue;
    }
    if (inEscapes) shown += "''";
    inEscapes = false;
    if (c == '\'') {
      shown += "'\\''";
    } else {
      shown += c;
    }
  }
  return shown + "'";
}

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
