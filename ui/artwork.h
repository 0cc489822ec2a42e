#pragma once

#include <QIcon>
#include <QPixmap>

namespace brisolt {

// The application icon in its hicolor sizes, the window icon of both windows.
QIcon ApplicationIcon();

// The 160 x 50 logo; its 320 x 100 version (logo@2x.png) where the screen has a device
// pixel ratio above 1.
QPixmap LogoPixmap(qreal devicePixelRatio);

}  // namespace brisolt
