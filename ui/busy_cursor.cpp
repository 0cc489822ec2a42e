#include "ui/busy_cursor.h"

#include <QApplication>
#include <QTimer>
#include <memory>
#include <utility>

namespace brisolt {

std::function<void()> BusyUntilAnswered(std::chrono::milliseconds limit) {
  // Busy, not waiting: the window still takes clicks meanwhile.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  auto shown = std::make_shared<bool>(true);
  auto answered = [shown] {
    if (std::exchange(*shown, false)) QApplication::restoreOverrideCursor();
  };
  QTimer::singleShot(limit, qApp, answered);
  return answered;
}

}  // namespace brisolt
