#include "ui/outer_size.h"

#include <QWidget>

namespace brisolt {

void SetOuterSize(QWidget& window, QSize outer, bool fixed) {
  // Before the window is shown and decorated the frame is unknown and counts as none.
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  const QSize inner = outer - frame.expandedTo(QSize(0, 0));
  if (fixed) {
    window.setFixedSize(inner);
  } else {
    window.resize(inner);
  }
}

}  // namespace brisolt
