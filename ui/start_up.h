#pragma once

#include <memory>

#include "ui/main_window.h"

namespace brisolt {

// Gives the application its title and shows the main window; the caller runs the event
// loop, which ends with status 0 when the main window is closed.
std::unique_ptr<TForm1> StartBrisolt(Shell& shell, ErrorBox& errorBox);

}  // namespace brisolt
