#include "ui/artwork.h"

namespace brisolt {

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/org.example.Brisolt-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

// QIcon finds logo@2x.png beside logo.png; a plain QPixmap would not.
QPixmap LogoPixmap(qreal devicePixelRatio) {
  return QIcon(QStringLiteral(":/logo.png")).pixmap(QSize(160, 50), devicePixelRatio);
}

}  // namespace brisolt
