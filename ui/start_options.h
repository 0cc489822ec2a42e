#pragma once

#include <QString>
#include <optional>
#include <string>

namespace brisolt {

// What brisolt's command line asks, read before any window exists: --help and --version
// print and end the program, a bad option or DIRECTORY ends it with status 2.
struct StartOptions {
  std::optional<int> endWith;  // set: end the program now with this status
  std::string directory;       // the folder to work in, as bytes; empty: the working directory
  std::string problem;         // why the start was refused, as standard error says it
};

StartOptions ParseStartOptions(int argc, char** argv);

// Why no window can be shown (no display set, or the display does not answer), or nothing.
// Checked before the application object, which would abort the program instead.
std::optional<std::string> DisplayProblem();

}  // namespace brisolt
