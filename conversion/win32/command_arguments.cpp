/*
 * Splits a wide command line into arguments at blanks outside double quotes and drops the first
 * argument, the program's name.
 */
#include "conversion/win32/command_arguments.h"

namespace brisolt {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> CommandArguments(const wchar_t* commandLine) {
  std::vector<std::wstring> arguments;
  const wchar_t* at = commandLine;
  bool programName = true;  // the first argument, which the caller knows already
  for (;;) {
    while (*at != L'\0' && IsBlank(*at)) ++at;
    if (*at == L'\0') break;
    std::wstring argument;
    bool quoted = false;
    // Quotes may open and close in the middle of an argument, so a"b c"d gives the single argument
    // ab cd.
    for (; *at != L'\0' && (quoted || !IsBlank(*at)); ++at) {
      if (*at == L'"') {
        quoted = !quoted;
      } else {
        argument += *at;
      }
    }
    // A bare "" toggles twice and leaves the argument empty, and that empty argument is still
    // kept.
    if (!programName) arguments.push_back(std::move(argument));
    programName = false;
  }
  return arguments;
}

}  // namespace brisolt
