/*
 * Shifts a window left when widening pushes its frame past the screen's right edge, and on
 * narrowing moves it back only if it still stands where it was shifted.
 */
#include "ui/screen_fit.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace brisolt {

int LeftShiftOntoScreen(const QRect& frame, const QRect& screen) {
  // For example, with the screen spanning 0..999 and the frame 50..1099, min(100, 50) gives 50, so
  // the left edge stops at the screen's left edge.
  return std::max(0, std::min(frame.right() - screen.right(), frame.left() - screen.left()));
}

void ScreenFit::Widened(QWidget& window) {
  narrowAt_.reset();
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const int shift = LeftShiftOntoScreen(window.frameGeometry(), screen->availableGeometry());
  if (shift == 0) return;
  narrowAt_ = window.pos();
  wideAt_ = window.pos() - QPoint(shift, 0);
  window.move(wideAt_);
}

void ScreenFit::Narrowed(QWidget& window) {
  if (narrowAt_ && window.pos() == wideAt_) window.move(*narrowAt_);
  narrowAt_.reset();
}

}  // namespace brisolt
