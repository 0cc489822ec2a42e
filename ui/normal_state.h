#pragma once

#include <functional>

class QWidget;

namespace brisolt {

// No window of Brisolt is designed to be maximised or full screen, but on Wayland Qt's own
// title bar has a maximise button, and a compositor that configures a window maximised or
// full screen ends the connection unless the window takes exactly the size it gives. From
// now on every top-level window, when its state becomes one of those, takes the size it is
// given and at once asks to be normal again; its own size applies once it is. Does nothing
// off Wayland, where the window manager keeps to the window's hints.
void KeepWindowsNormal();

// While the compositor holds window in one of those states its size must not change: returns
// true and runs resize once the window is normal again; returns false (and leaves resize to
// the caller) otherwise.
bool DeferWhileHeld(QWidget& window, std::function<void()> resize);

}  // namespace brisolt
