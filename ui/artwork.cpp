#include "ui/artwork.h"

#include <QString>

namespace brisolt {

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/org.example.Brisolt-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

// The drawing made at twice the size where the screen has more than one device pixel to a
// pixel, so that it is not scaled up blurred.
QPixmap LogoPixmap(qreal devicePixelRatio) {
  if (devicePixelRatio <= 1) return QPixmap(QStringLiteral(":/logo.png"));
  QPixmap sharp(QStringLiteral(":/logo@2x.png"));
  sharp.setDevicePixelRatio(2);
  return sharp;
}

}  // namespace brisolt
