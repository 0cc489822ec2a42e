/*
 * Blocks user input to one window by filtering events on the window and each child widget, and on
 * widgets added later through ChildAdded. Held objects are kept as guarded pointers, so the
 * destructor removes the filter only from those still alive.
 */
#include "ui/input_hold.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace brisolt {
namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputHold::InputHold(QWidget& window) : window_(window) {
  Hold(window);
  for (QWidget* widget : window.findChildren<QWidget*>()) Hold(*widget);
}

InputHold::~InputHold() {
  for (const QPointer<QObject>& object : held_) {
    if (object) object->removeEventFilter(this);
  }
}

void InputHold::Hold(QObject& object) {
  object.installEventFilter(this);
  held_.append(&object);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    // Only widgets are held; a widget added later is filtered from then on, and the children it
    // gets afterwards reach this branch through it.
    if (child->isWidgetType()) Hold(*child);
    // The ChildAdded event itself always goes on to its receiver.
    return false;
  }
  // A widget of another window, such as a dialog of the window's own, takes its input.
  if (!IsUserInput(event->type()) || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != &window_) {
    return false;
  }
  // Accepting ShortcutOverride delivers the keys to the widget instead of a shortcut, and the key
  // press that follows is swallowed here too.
  if (event->type() == QEvent::ShortcutOverride) event->accept();  // no shortcut fires
  return true;
}

}  // namespace brisolt
