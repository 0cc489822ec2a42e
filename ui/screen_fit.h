#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace brisolt {

// How far a window's frame must move left to lie wholly on screen, moving its left edge only
// where its right edge runs off, and never past the screen's left edge.
int LeftShiftOntoScreen(const QRect& frame, const QRect& screen);

// Keeps a window that widens to the right wholly on its screen, and puts it back where it
// stood when it narrows again, unless it was moved meanwhile.
class ScreenFit {
 public:
  void Widened(QWidget& window);
  void Narrowed(QWidget& window);

 private:
  std::optional<QPoint> narrowAt_;  // where the window stood before Widened moved it
  QPoint wideAt_;                   // where Widened put it
};

}  // namespace brisolt
