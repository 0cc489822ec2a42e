#pragma once

#include <QString>

class QWidget;

namespace brisolt {

// Asks the system to act on an address (a web page, a mailto link). The result is not
// looked at and a failure shows nothing.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual void Execute(const QString& operation, const QString& address, QWidget* owner,
                       bool showMaximized) = 0;
};

// The desktop's own handler: ShellExecute on Windows, QDesktopServices elsewhere.
class DesktopShell final : public Shell {
 public:
  void Execute(const QString& operation, const QString& address, QWidget* owner,
               bool showMaximized) override;
};

}  // namespace brisolt
