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

// Chooses the window system where the session leaves it open (QT_QPA_PLATFORM unset): the X
// server where one answers, also in a Wayland session (XWayland), for the designed placement
// and a frame without maximise; the Wayland compositor where no X server answers. Sets
// QT_QPA_PLATFORM for the application object and returns whether it did, so that the caller
// can take it back before starting other programs.
bool ChooseWindowPlatform();

}  // namespace brisolt
