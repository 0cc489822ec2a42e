#pragma once

#include <memory>
#include <string>

#include "ui/main_window.h"

namespace brisolt {

// Gives the application its title and shows the main window; the caller runs the event
// loop, which ends with status 0 when the main window is closed. With listFolder the window
// lists its folder at once, as choosing that folder does.
std::unique_ptr<TForm1> StartBrisolt(Shell& shell, ErrorBox& errorBox, bool listFolder = false);

// Shows why the start was refused in the error box, for a user who started Brisolt from a
// menu or a file manager and sees no standard error. Needs a display.
void ShowStartProblem(int& argc, char** argv, const std::string& problem);

}  // namespace brisolt
