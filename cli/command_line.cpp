#include "cli/command_line.h"

#include <getopt.h>

#include "conversion/conversion_error.h"

namespace brisolt {
namespace {

// One character of a name: its bytes, and whether they are shown escaped. Escaped: C0
// controls and DEL, each byte that is not UTF-8, the C1 controls (U+0080 to U+009F) and the
// bidirectional overrides and isolates, which reorder the text shown after them.
struct Character {
  std::size_t length;
  bool escaped;
};

Character CharacterAt(const std::string& name, std::size_t at) {
  const auto byte = [&name](std::size_t i) { return static_cast<unsigned char>(name[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {1, lead < 0x20 || lead == 0x7f};
  constexpr Character kNotUtf8 = {1, true};
  std::size_t length;
  char32_t code;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return kNotUtf8;
  }
  if (name.size() - at < length) return kNotUtf8;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return kNotUtf8;
    code = (code << 6) | (byte(at + i) & 0x3f);
  }
  // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8 either.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
    return kNotUtf8;
  }
  return {length,
          code <= 0x9f || (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069)};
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

bool NeedsEscapes(const std::string& name) {
  for (std::size_t at = 0; at < name.size();) {
    const Character character = CharacterAt(name, at);
    if (character.escaped) return true;
    at += character.length;
  }
  return false;
}

// What getopt_long found wrong ('?' or ':') in argv, as getopt_long left it. A long
// option's error leaves optind just past it; a short one's is told by optopt alone.
ConversionError OptionProblem(int found, char* const* argv) {
  const std::string last = argv[optind - 1];
  const bool afterLong = last.rfind("--", 0) == 0;
  // Only -o and --output take a value, so the name is one of ours.
  if (found == ':')
    return ConversionError((afterLong ? last : std::string("-o")) + " needs a file name");
  // optopt is 0 after an unknown long option, the option's own value after a long option
  // given a value it does not take, else the unknown short option.
  const bool longWithValue = optopt == 'h' || optopt == 'v' || optopt > 255;
  if (optopt != 0 && !longWithValue) {
    return ConversionError(
        {"unknown option ", Named{"-" + std::string(1, static_cast<char>(optopt))}});
  }
  const std::string name = last.substr(0, last.find('='));
  if (longWithValue) return ConversionError({"option ", Named{name}, " takes no value"});
  return ConversionError({"unknown option ", Named{name}});
}

}  // namespace

std::string ShownFileName(const std::string& name) {
  if (!NeedsEscapes(name)) return name;
  std::string shown = "'";
  bool inEscapes = false;  // inside $'...'
  for (std::size_t at = 0; at < name.size();) {
    const Character character = CharacterAt(name, at);
    if (character.escaped != inEscapes) shown += character.escaped ? "'$'" : "''";
    inEscapes = character.escaped;
    for (const std::size_t end = at + character.length; at < end; ++at) {
      if (inEscapes) {
        AppendEscaped(name[at], shown);
      } else if (name[at] == '\'') {
        shown += "'\\''";
      } else {
        shown += name[at];
      }
    }
  }
  return shown + "'";
}

std::string ShownInMessage(const std::string& name) {
  return NeedsEscapes(name) ? ShownFileName(name) : '"' + name + '"';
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
        line.outputGiven = true;
        break;
      case kProgress:
        line.progress = ProgressLine::Mode::Always;
        break;
      case kNoProgress:
        line.progress = ProgressLine::Mode::Never;
        break;
      default:
        throw OptionProblem(found, argv.data());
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
