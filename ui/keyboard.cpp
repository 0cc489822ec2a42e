#include "ui/keyboard.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOption>

#include "ui/clickable_label.h"

namespace brisolt {
namespace {

bool IsEnterKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The application's style with a focus ring for one widget that every style draws the same
// way (some draw none on a read-only text box or an empty list). The menu bar's own Alt
// handling is off in every style, since MenuBarKeys does it the same way in all.
class KeyboardStyle final : public QProxyStyle {
 public:
  explicit KeyboardStyle(QWidget* owner)
      : QProxyStyle(QStyleFactory::create(owner->style()->name())), owner_(owner) {
    setParent(owner);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_ShapedFrame || widget != owner_ || !owner_->hasFocus()) return;
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1));
    painter->setBrush(Qt::NoBrush);
    const QRect outer = owner_->rect().adjusted(0, 0, -1, -1);
    painter->drawRect(outer);
    if (const auto* frame = qobject_cast<const QFrame*>(owner_); frame && frame->frameWidth() > 1) {
      painter->drawRect(outer.adjusted(1, 1, -1, -1));
    }
    painter->restore();
  }

 private:
  const QWidget* owner_;
};

// Enter presses a focused push button, as Space does; Enter or Space opens a focused link.
class ActivationKeys final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    if (auto* button = qobject_cast<QPushButton*>(watched); button && IsEnterKey(key)) {
      button->click();
      return true;
    }
    if (auto* link = qobject_cast<ClickableLabel*>(watched);
        link && (IsEnterKey(key) || key.key() == Qt::Key_Space)) {
      emit link->clicked();
      return true;
    }
    return false;
  }
};

// The menu bar from the keyboard, as on the design platform: a lone Alt (pressed and released
// with no other key between) or F10 highlights "About" and gives the menu bar the focus;
// Enter or Space runs it, Escape, Alt or F10 go back to the control that had the focus.
class MenuBarKeys final : public QObject {
 public:
  MenuBarKeys(QMenuBar* menuBar, QAction* first)
      : QObject(menuBar), menuBar_(menuBar), first_(first) {
    menuBar->installEventFilter(this);
    qApp->installEventFilter(this);
  }

  void Toggle() {
    if (menuBar_->hasFocus()) {
      Leave();
    } else if (menuBar_->isVisible() && menuBar_->isActiveWindow()) {
      previous_ = QApplication::focusWidget();
      menuBar_->setFocus(Qt::MenuBarFocusReason);
      menuBar_->setActiveAction(first_);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key.key() == Qt::Key_Alt) {
          if (!key.isAutoRepeat()) loneAlt_ = true;
          return false;
        }
        loneAlt_ = false;
        if (watched == menuBar_) return MenuKey(key);
        return false;
      }
      case QEvent::ShortcutOverride:
        // Alt and a letter that is a shortcut arrives as this, never as a key press.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt) loneAlt_ = false;
        return false;
      case QEvent::KeyRelease: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key.key() == Qt::Key_Alt && loneAlt_ && watched == QApplication::focusWidget()) {
          loneAlt_ = false;
          Toggle();
          return true;
        }
        return false;
      }
      case QEvent::MouseButtonPress:
        loneAlt_ = false;
        return false;
      case QEvent::FocusOut:
        if (watched == menuBar_) menuBar_->setActiveAction(nullptr);
        return false;
      default:
        return false;
    }
  }

 private:
  bool MenuKey(const QKeyEvent& key) {
    if (IsEnterKey(key) || key.key() == Qt::Key_Space) {
      QAction* action = menuBar_->activeAction();
      Leave();
      if (action) action->trigger();
      return true;
    }
    if (key.key() == Qt::Key_Escape || key.key() == Qt::Key_F10) {
      Leave();
      return true;
    }
    return false;
  }

  void Leave() {
    menuBar_->setActiveAction(nullptr);
    if (previous_) {
      previous_->setFocus(Qt::MenuBarFocusReason);
    } else {
      menuBar_->clearFocus();
    }
  }

  QMenuBar* menuBar_;
  QAction* first_;
  QPointer<QWidget> previous_;
  bool loneAlt_ = false;
};

}  // namespace

void PressOnEnter(QWidget* owner, std::initializer_list<QWidget*> controls) {
  auto* keys = new ActivationKeys(owner);
  for (QWidget* control : controls) control->installEventFilter(keys);
}

void DrawFocusRing(QWidget* widget) { widget->setStyle(new KeyboardStyle(widget)); }

void EnableMenuBarKeys(QWidget* window, QMenuBar* menuBar, QAction* first) {
  menuBar->setStyle(new KeyboardStyle(menuBar));
  auto* menuKeys = new MenuBarKeys(menuBar, first);
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
  QObject::connect(f10, &QShortcut::activated, menuKeys, &MenuBarKeys::Toggle);
}

void PressOnKey(QWidget* window, const QKeySequence& key, QAbstractButton* button) {
  auto* shortcut = new QShortcut(key, window);
  QObject::connect(shortcut, &QShortcut::activated, button, [button] {
    if (!button->isEnabled() || !button->isVisible()) return;
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
  });
}

void PressOnKey(QWidget* window, const QKeySequence& key, QAction* action) {
  auto* shortcut = new QShortcut(key, window);
  QObject::connect(shortcut, &QShortcut::activated, action, [action] {
    if (action->isEnabled()) action->trigger();
  });
}

void FocusFirstEnabled(QWidget* window, QWidget* first) {
  QWidget* widget = first;
  do {
    if (widget->isEnabled() && widget->isVisibleTo(window) &&
        (widget->focusPolicy() & Qt::TabFocus)) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
    widget = widget->nextInFocusChain();
  } while (widget != first);
}

}  // namespace brisolt
