#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace brisolt {

// Holds the user's input to one window while it lives: clicks, keys, the wheel, touches,
// context menus and drops reach none of the window's widgets, and no shortcut fires. A filter
// on the window's own widgets, those added meanwhile too, not on the application: the other
// windows (a progress dialog) take input as before.
// Not a window-modal dialog in its place: Qt drops a close request to a window that a modal
// one blocks, where the window's close box must still cancel and close; a modal block holds
// back only what comes through the window system, not what is sent to a widget itself; and
// the run's dialog shows only after half a second, while input is held from the start.
class InputHold : public QObject {
 public:
  explicit InputHold(QWidget& window);
  ~InputHold() override;
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Hold(QObject& object);

  QWidget& window_;
  QList<QPointer<QObject>> held_;
};

}  // namespace brisolt
