#pragma once

#include <QSize>

class QMainWindow;

namespace brisolt {

// Gives the main window a fixed size whose area below the menu bar is client: the window
// manager draws its frame around that, so a taller title bar never clips the controls.
void SetClientSize(QMainWindow& window, QSize client);

}  // namespace brisolt
