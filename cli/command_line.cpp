#include "cli/command_line.h"

#include <getopt.h>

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

// What getopt_long found wrong ('?' or ':') in argv, as getopt_long left it. A long
// option's error leaves optind just past it; a short one's is told by optopt alone.
std::string OptionProblem(int found, char* const* argv) {
  const std::string last = argv[optind - 1];
  const bool afterLong = last.rfind("--", 0) == 0;
  if (found == ':') return (afterLong ? last : std::string("-o")) + " needs a file name";
  // optopt is 0 after an unknown long option, the option's own value after a long option
  // given a value it does not take, else the unknown short option.
  const bool longWithValue = optopt == 'h' || optopt == 'v' || optopt > 255;
  if (optopt != 0 && !longWithValue) {
    return "unknown option \"-" + std::string(1, static_cast<char>(optopt)) + "\"";
  }
  const std::string name = last.substr(0, last.find('='));
  if (longWithValue) return "option \"" + name + "\" takes no value";
  return "unknown option \"" + name + "\"";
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
  enum : int { kProgress = 256, kNoProgress };
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'v'},
      {"output", required_argument, nullptr, 'o'},
      {"progress", no_argument, nullptr, kProgress},
      {"no-progress", no_argument, nullptr, kNoProgress},
      {nullptr, 0, nullptr, 0},
  };
  std::vector<std::string> strings{"brisolt-convert"};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& string : strings) argv.push_back(string.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(strings.size());

  CommandLine line;
  bool help = false;
  bool version = false;
  opterr = 0;  // the caller words the problem
  optind = 0;  // 0, not 1: glibc starts a fresh scan
  for (;;) {
    const int found = getopt_long(argc, argv.data(), ":hvo:", kOptions, nullptr);
    if (found == -1) break;
    switch (found) {
      case 'h':
        help = true;
        break;
      case 'v':
        version = true;
        break;
      case 'o':
        line.outputName = optarg;
        break;
      case kProgress:
        line.progress = CommandLine::Progress::Always;
        break;
      case kNoProgress:
        line.progress = CommandLine::Progress::Never;
        break;
      default:
        throw ConversionError(OptionProblem(found, argv.data()));
    }
  }
  if (argc - optind > 1) throw ConversionError("more than one directory given");
  if (argc - optind == 1) line.directory = argv[optind];  // getopt_long moved it after the options
  if (help) {
    line.action = CommandLine::Action::ShowHelp;
  } else if (version) {
    line.action = CommandLine::Action::ShowVersion;
  }
  return line;
}

}  // namespace brisolt
