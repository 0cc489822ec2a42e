#pragma once

#include <QUrl>
#include <functional>

namespace brisolt {

// Opens a file or folder (a file URL) with the program the desktop has for it, through
// xdg-open, and runs failed on this thread once xdg-open has said that none could: by its exit
// status, or by not starting. QDesktopServices::openUrl cannot tell, since it reports success
// as soon as the opener has started. answered runs once xdg-open has ended or failed to start.
void OpenWithDesktop(const QUrl& file, std::function<void()> failed,
                     std::function<void()> answered);

}  // namespace brisolt
