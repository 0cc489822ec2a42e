#include "cli/command_line.h"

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
      throw ConversionError({"unknown option ", Named{argument}});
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
