#include "ui/accessible_names.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>

#include "ui/clickable_label.h"

namespace brisolt {
namespace {

// A clickable label or picture as a screen reader should meet it: a link, named by its text
// unless it has a name of its own, with a press action that clicks it.
class AccessibleLink final : public QAccessibleWidget {
 public:
  explicit AccessibleLink(ClickableLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  // Named by its own text rather than by the caption tied to it ("Homepage:").
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return Label()->text();
    return QAccessibleWidget::text(kind);
  }

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action == pressAction()) {
      emit Label()->clicked();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  ClickableLabel* Label() const { return static_cast<ClickableLabel*>(widget()); }
};

// A check box whose Toggle action clicks it, as the mouse and the Space key do: the window's
// layout rule follows clicks only, and Qt's own Toggle action changes the box without one.
class AccessibleClickedCheckBox final : public QAccessibleWidget {
 public:
  explicit AccessibleClickedCheckBox(QCheckBox* box)
      : QAccessibleWidget(box, QAccessible::CheckBox) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return Box()->text();
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Box()->isChecked();
    return state;
  }

  QStringList actionNames() const override {
    return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action == toggleAction()) {
      if (Box()->isEnabled()) Box()->click();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  QCheckBox* Box() const { return static_cast<QCheckBox*>(widget()); }
};

QAccessibleInterface* MakeAccessibleLink(const QString& className, QObject* object) {
  if (className == QLatin1String("brisolt::ClickableLabel")) {
    if (auto* label = qobject_cast<ClickableLabel*>(object)) return new AccessibleLink(label);
  }
  return nullptr;
}

void InstallLinkFactoryOnce() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeAccessibleLink);
    return true;
  }();
  (void)installed;
}

}  // namespace

void Name(QWidget* widget, const QString& name, const QString& description) {
  InstallLinkFactoryOnce();
  if (!name.isEmpty()) widget->setAccessibleName(name);
  if (!description.isEmpty()) widget->setAccessibleDescription(description);
}

void AnnounceToggleAsClick(QCheckBox* box) {
  QAccessible::registerAccessibleInterface(new AccessibleClickedCheckBox(box));
}

}  // namespace brisolt
