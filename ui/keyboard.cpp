#include "ui/keyboard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOption>

#include "ui/about_dialog.h"
#include "ui/clickable_label.h"
#include "ui/main_window.h"
#include "ui/results_pane.h"

namespace brisolt {
namespace {

bool IsEnterKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The application's style with two additions for one widget: a focus ring that every style
// draws the same way (some draw none on a read-only text box or an empty list), and the
// menu bar taken with a lone Alt, as on the design platform.
class KeyboardStyle final : public QProxyStyle {
 public:
  explicit KeyboardStyle(QWidget* owner)
      : QProxyStyle(QStyleFactory::create(owner->style()->name())), owner_(owner) {
    setParent(owner);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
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
    if (qobject_cast<const QFrame*>(owner_)->frameWidth() > 1) {
      painter->drawRect(outer.adjusted(1, 1, -1, -1));
    }
    painter->restore();
  }

 private:
  const QWidget* owner_;
};

void DrawFocusRing(QWidget* widget) { widget->setStyle(new KeyboardStyle(widget)); }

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

ActivationKeys* KeysOf(QWidget& window) {
  auto* keys = window.findChild<ActivationKeys*>(QString(), Qt::FindDirectChildrenOnly);
  return keys ? keys : new ActivationKeys(&window);
}

// F10 enters the menu bar's keyboard mode the way a lone Alt press and release does.
void EnterMenuBar(TForm1& form) {
  QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(&form, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &release);
}

// Button1 leads the designed tab order; the chain after it is the designed order.
void FocusFirstEnabled(TForm1& form) {
  QWidget* widget = form.Button1;
  do {
    if (widget->isEnabled() && widget->isVisibleTo(&form) &&
        (widget->focusPolicy() & Qt::TabFocus)) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
    widget = widget->nextInFocusChain();
  } while (widget != form.Button1);
}

}  // namespace

void EnableKeyboardUse(TForm1& form) {
  ActivationKeys* keys = KeysOf(form);
  for (QPushButton* button : {form.Button1, form.Button2, form.Button3}) {
    button->installEventFilter(keys);
  }
  for (QFrame* view :
       std::initializer_list<QFrame*>{form.Memo1, form.Memo2, form.ListBox1, form.Memo3}) {
    DrawFocusRing(view);
  }
  // Tab leaves the results pane instead of walking its rows.
  form.Memo2->setTabKeyNavigation(false);
  QObject::connect(form.Edit1, &QLineEdit::returnPressed, form.Button1, [&form] {
    if (form.Button1->isEnabled()) form.Button1->click();
  });

  form.MainMenu1->setStyle(new KeyboardStyle(form.MainMenu1));
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), &form);
  QObject::connect(f10, &QShortcut::activated, &form, [&form] { EnterMenuBar(form); });
  // Ctrl+Q closes the window as its close box does, ending Brisolt with status 0.
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &form);
  QObject::connect(quit, &QShortcut::activated, &form, &QWidget::close);

  FocusFirstEnabled(form);
}

void EnableKeyboardUse(TForm2& form) {
  ActivationKeys* keys = KeysOf(form);
  for (ClickableLabel* link : {form.Label3, form.Label4}) {
    link->setFocusPolicy(Qt::StrongFocus);
    link->installEventFilter(keys);
    DrawFocusRing(link);
  }
  QWidget::setTabOrder(form.Button1, form.Label3);
  QWidget::setTabOrder(form.Label3, form.Label4);
  form.Button1->setFocus(Qt::TabFocusReason);
}

}  // namespace brisolt
