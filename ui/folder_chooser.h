#pragma once

#include <QString>

class QWidget;

namespace brisolt {

// Asks the user for a folder; an empty result means none was chosen.
class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  virtual QString Choose(QWidget* owner, const QString& start) = 0;
};

// The desktop's own folder chooser.
class DesktopFolderChooser final : public FolderChooser {
 public:
  QString Choose(QWidget* owner, const QString& start) override;
};

}  // namespace brisolt
