/*
 * Opens the desktop's dialog for an existing folder at start; cancelling gives an empty string.
 */
#include "ui/folder_chooser.h"

#include <QFileDialog>

namespace brisolt {

QString DesktopFolderChooser::Choose(QWidget* owner, const QString& start) {
  return QFileDialog::getExistingDirectory(owner, QObject::tr("Choose Folder"), start);
}

}  // namespace brisolt
