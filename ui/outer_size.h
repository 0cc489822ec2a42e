#pragma once

#include <QSize>

class QWidget;

namespace brisolt {

// Sizes a top-level window so that its outer size, frame included where the window system
// reports one, is outer; fixed means the user cannot resize it.
void SetOuterSize(QWidget& window, QSize outer, bool fixed);

}  // namespace brisolt
