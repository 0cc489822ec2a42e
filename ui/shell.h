#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace brisolt {

// Asks the system to act on an address (a web page, a mailto link, a file). The result is
// not looked at and a failure shows nothing.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual void Execute(const QString& operation, const QString& address, QWidget* owner,
                       bool showMaximized) = 0;
  // Shows the file (a file URL) selected in its folder; here by opening the folder.
  virtual void ShowItem(const QUrl& file, QWidget* owner);
};

// The desktop's own handler: QDesktopServices opens addresses; a file is
// shown by the freedesktop file manager where one answers on the session bus.
class DesktopShell final : public Shell {
 public:
  void Execute(const QString& operation, const QString& address, QWidget* owner,
               bool showMaximized) override;
  void ShowItem(const QUrl& file, QWidget* owner) override;
};

}  // namespace brisolt
