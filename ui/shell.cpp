#include "ui/shell.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

namespace brisolt {

void DesktopShell::Execute(const QString& operation, const QString& address, QWidget* owner,
                           bool showMaximized) {
#ifdef Q_OS_WIN
  HWND window = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
  ShellExecuteW(window, reinterpret_cast<LPCWSTR>(operation.utf16()),
                reinterpret_cast<LPCWSTR>(address.utf16()), nullptr, nullptr,
                showMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
#else
  // The desktop picks the browser or mail program and how its window is shown.
  Q_UNUSED(owner);
  Q_UNUSED(showMaximized);
  if (operation == QLatin1String("open")) QDesktopServices::openUrl(QUrl(address));
#endif
}

}  // namespace brisolt
