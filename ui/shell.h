#pragma once

#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class QWidget;

namespace brisolt {

// Asks the system to act on an address (a web page, a mailto link, a file). Execute does not
// look at the result, and its failure shows nothing.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual void Execute(const QString& operation, const QString& address, QWidget* owner,
                       bool showMaximized) = 0;
  // Opens a file (a file URL) with the desktop's program for it; failed runs once the desktop
  // has said that no program could. Here through Execute, which cannot tell.
  virtual void OpenFile(const QUrl& file, QWidget* owner, std::function<void()> failed);
  // Shows the file selected in its folder; here by opening the folder. failed as for OpenFile.
  virtual void ShowItem(const QUrl& file, QWidget* owner, std::function<void()> failed);
};

// The desktop's own handler: QDesktopServices opens addresses, xdg-open files (and says when
// no program could); a file is shown by the freedesktop file manager where one answers on
// the session bus, else its folder is opened. While the desktop looks for a program to open
// or show a file, the busy cursor shows, for at most busyLimit.
class DesktopShell final : public Shell {
 public:
  explicit DesktopShell(std::chrono::milliseconds busyLimit = std::chrono::seconds(5))
      : busyLimit_(busyLimit) {}
  void Execute(const QString& operation, const QString& address, QWidget* owner,
               bool showMaximized) override;
  void OpenFile(const QUrl& file, QWidget* owner, std::function<void()> failed) override;
  void ShowItem(const QUrl& file, QWidget* owner, std::function<void()> failed) override;

 private:
  std::chrono::milliseconds busyLimit_;
};

}  // namespace brisolt
