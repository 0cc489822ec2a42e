#include "ui/accessible_names.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/about_dialog.h"
#include "ui/clickable_label.h"
#include "ui/main_window.h"
#include "ui/results_pane.h"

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

void Name(QWidget* widget, const QString& name, const QString& description = {}) {
  if (!name.isEmpty()) widget->setAccessibleName(name);
  if (!description.isEmpty()) widget->setAccessibleDescription(description);
}

}  // namespace

void NameControls(TForm1& form) {
  InstallLinkFactoryOnce();
  Name(form.MainMenu1, TForm1::tr("Menu bar"));
  Name(form.Button3, {}, TForm1::tr("List the .aqd files of the working directory"));
  // The caption's arrow would be read out character by character.
  Name(form.Button1, TForm1::tr("Convert"),
       TForm1::tr("Convert the listed files into the output file"));
  Name(form.Edit1, TForm1::tr("Output file name"),
       TForm1::tr("The file that Convert writes, in the working directory"));
  Name(form.Memo1, TForm1::tr("Number of .aqd files"));
  Name(form.CheckBox1, {}, TForm1::tr("Widen the window to show the result lines"));
  // The status is read out as the label's own text, which changes with each run.
  Name(form.Label1, {}, TForm1::tr("Status: whether files failed the first-record check"));
  Name(form.ListBox1, TForm1::tr("File list"), TForm1::tr("The .aqd files to convert"));
  Name(form.Memo3, TForm1::tr("Files that failed the check"),
       TForm1::tr("Files whose first record does not match their name; they are skipped"));
  Name(form.Button2, {}, TForm1::tr("End Brisolt at once with exit status 1"));
  Name(form.Memo2, TForm1::tr("Results"), TForm1::tr("The converted record lines"));
  Name(form.Image1, TForm1::tr("Open the home page"));
  QAccessible::registerAccessibleInterface(new AccessibleClickedCheckBox(form.CheckBox1));
}

void NameControls(TForm2& form) {
  InstallLinkFactoryOnce();
  Name(form.Image1, TForm2::tr("Open the home page"));
  Name(form.Label3, {}, TForm2::tr("Open the home page"));
  Name(form.Label4, {}, TForm2::tr("Write an e-mail message to Brisolt's makers"));
  Name(form.Button1, {}, TForm2::tr("Close the About dialog"));
  form.Label8->setBuddy(form.Label3);
}

}  // namespace brisolt
