// What a screen reader is told about each control, read through Qt's accessibility
// interfaces (the same ones the AT-SPI bridge reads); tests/ui/atspi_test.py meets them
// through the desktop's accessibility bus.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "tests/ui/recorders.h"
#include "ui/about_dialog.h"
#include "ui/clickable_label.h"
#include "ui/main_window.h"
#include "ui/results_pane.h"

using brisolt::TForm1;
using brisolt::TForm2;

// Where the name a screen reader announces comes from: the control's own text, or a name
// the window gives it (where its text says too little or would read badly).
enum class NameFrom { OwnText, GivenName };

// Declaring these as meta types lets QTest columns and QFETCH carry Role and NameFrom values.
Q_DECLARE_METATYPE(QAccessible::Role)
Q_DECLARE_METATYPE(NameFrom)

namespace {

// qFatal ends the whole run when a widget has no interface, since every caller dereferences the
// result.
QAccessibleInterface* Accessible(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  if (!accessible) qFatal("no accessible interface");
  return accessible;
}

// Both _data slots share these four columns, so that CheckControl can fetch the same names
// whichever window it checks.
void AddColumns() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QAccessible::Role>("role");
  QTest::addColumn<NameFrom>("nameFrom");
  QTest::addColumn<bool>("described");
}

// Gives the caption a button or label would be announced by; any other widget gives an empty
// string, so an OwnText row for it expects an empty name.
QString OwnText(const QWidget* widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  return {};
}

// What the reader is told is what the window set, read from the window rather than copied.
void CheckControl(QWidget* window) {
  // QFETCH reads the current test's row, so CheckControl may only be called from a slot whose
  // _data slot used AddColumns.
  QFETCH(QString, control);
  QFETCH(QAccessible::Role, role);
  QFETCH(NameFrom, nameFrom);
  QFETCH(bool, described);
  auto* widget = window->findChild<QWidget*>(control);
  QVERIFY(widget);
  QAccessibleInterface* accessible = Accessible(widget);
  QCOMPARE(accessible->role(), role);
  if (nameFrom == NameFrom::OwnText) {
    // For OwnText rows the window must leave accessibleName unset, so the name reported comes from
    // the caption itself.
    QCOMPARE(widget->accessibleName(), QString());
    QCOMPARE(accessible->text(QAccessible::Name), OwnText(widget));
  } else {
    QVERIFY(!widget->accessibleName().isEmpty());
    QCOMPARE(accessible->text(QAccessible::Name), widget->accessibleName());
  }
  // A described row needs a non-empty description, and an undescribed row an empty one; either way
  // the interface must report exactly what the widget holds.
  QCOMPARE(widget->accessibleDescription().isEmpty(), !described);
  QCOMPARE(accessible->text(QAccessible::Description), widget->accessibleDescription());
}

// Every interface under root that a user can act on or read, with its name.
void CollectNamed(QAccessibleInterface* root, QStringList& unnamed) {
  // Walks the accessible tree depth first; children that are not widgets, such as list items, are
  // neither reported nor walked into, and Client and ScrollBar roles need no name.
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* child = root->child(i);
    // Invisible controls are skipped, so the result depends on the layout shown; hence the tick
    // that shows every control before this walk.
    if (!child || child->state().invisible) continue;
    const QObject* object = child->object();
    const bool isWidget = object && object->isWidgetType();
    // An empty label (the status before the first run) has nothing to announce.
    const auto* label = qobject_cast<const QLabel*>(object);
    const bool emptyLabel = label && label->text().isEmpty() && label->pixmap().isNull();
    if (isWidget && !emptyLabel && child->text(QAccessible::Name).isEmpty() &&
        child->role() != QAccessible::Client && child->role() != QAccessible::ScrollBar) {
      // Example entry: an unnamed QLineEdit called Edit1 would be listed as "Edit1/QLineEdit".
      unnamed << object->objectName() + QLatin1Char('/') +
                     QString::fromLatin1(object->metaObject()->className());
    }
    if (isWidget) CollectNamed(child, unnamed);
  }
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowControls_data();
  void mainWindowControls();
  void aboutDialogControls_data();
  void aboutDialogControls();
  void everyShownControlIsNamed();
  void linksArePressedThroughTheirAction_data();
  void linksArePressedThroughTheirAction();
  void homePageCaptionLabelsItsLink();
  void toggleActionWidensTheWindow();
};

// Each row gives the control's object name, the role expected, where its name comes from and
// whether it carries a description.
void AccessibilityTest::mainWindowControls_data() {
  AddColumns();
  const auto own = NameFrom::OwnText;
  const auto given = NameFrom::GivenName;
  QTest::newRow("Show files") << "Button3" << QAccessible::Button << own << true;
  // The caption's arrow would be read out character by character.
  QTest::newRow("Convert") << "Button1" << QAccessible::Button << given << true;
  QTest::newRow("output name") << "Edit1" << QAccessible::EditableText << given << true;
  // The count display is given a name but no description.
  QTest::newRow("count display") << "Memo1" << QAccessible::EditableText << given << false;
  QTest::newRow("Show results") << "CheckBox1" << QAccessible::CheckBox << own << true;
  QTest::newRow("status, empty at start") << "Label1" << QAccessible::StaticText << own << true;
  QTest::newRow("file list") << "ListBox1" << QAccessible::List << given << true;
  QTest::newRow("error list") << "Memo3" << QAccessible::EditableText << given << true;
  QTest::newRow("Exit") << "Button2" << QAccessible::Button << own << true;
  // The results pane reports itself as a table, and the logo as a link named by the window.
  QTest::newRow("results pane") << "Memo2" << QAccessible::Table << given << true;
  QTest::newRow("logo") << "Image1" << QAccessible::Link << given << false;
  QTest::newRow("menu bar") << "MainMenu1" << QAccessible::MenuBar << given << false;
}

void AccessibilityTest::mainWindowControls() {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  TForm1 form(shell, errorBox);
  // The form is never shown; the names, roles and descriptions are read from widgets that are not
  // on screen.
  CheckControl(&form);
}

void AccessibilityTest::aboutDialogControls_data() {
  AddColumns();
  const auto own = NameFrom::OwnText;
  QTest::newRow("logo") << "Image1" << QAccessible::Link << NameFrom::GivenName << false;
  QTest::newRow("maker's notice") << "Label1" << QAccessible::StaticText << own << false;
  QTest::newRow("makers' names") << "Label2" << QAccessible::StaticText << own << false;
  QTest::newRow("caption") << "Label8" << QAccessible::StaticText << own << false;
  // The links are named by their own text, not by the caption tied to the home page link.
  QTest::newRow("home page link") << "Label3" << QAccessible::Link << own << true;
  QTest::newRow("mail link") << "Label4" << QAccessible::Link << own << true;
  QTest::newRow("OK") << "Button1" << QAccessible::Button << own << true;
}

void AccessibilityTest::aboutDialogControls() {
  RecordingShell shell;
  TForm2 dialog(shell, nullptr);
  CheckControl(&dialog);
  // The dialog's own accessible name is its window title.
  QCOMPARE(Accessible(&dialog)->text(QAccessible::Name), "About Brisolt");
}

void AccessibilityTest::everyShownControlIsNamed() {
  ShownForm shown;
  shown.form.CheckBox1->click();  // the wide layout shows every control
  QStringList unnamed;
  // Both windows add to one list, but it is compared after each walk, so a failure shows which
  // window left a control unnamed.
  CollectNamed(Accessible(&shown.form), unnamed);
  QCOMPARE(unnamed, QStringList());
  // The main window is announced by its caption, version included.
  QCOMPARE(Accessible(&shown.form)->text(QAccessible::Name), "Velnox Brisolt ver. 1.05 beta");

  // The dialog is parented to the shown form and uses its shell.
  TForm2 dialog(shown.shell, &shown.form);
  dialog.show();
  CollectNamed(Accessible(&dialog), unnamed);
  QCOMPARE(unnamed, QStringList());
}

void AccessibilityTest::linksArePressedThroughTheirAction_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("address");
  const QString mail = "mailto:info@example.org?subject=Brisolt-questions";
  QTest::newRow("main window logo") << "main"
                                    << "Image1"
                                    << "https://example.org";
  QTest::newRow("About logo") << "about"
                              << "Image1"
                              << "https://example.org";
  QTest::newRow("home page link") << "about"
                                  << "Label3"
                                  << "https://example.org";
  QTest::newRow("mail link") << "about"
                             << "Label4" << mail;
}

void AccessibilityTest::linksArePressedThroughTheirAction() {
  QFETCH(QString, window);
  QFETCH(QString, control);
  QFETCH(QString, address);
  RecordingShell shell;
  RecordingErrorBox errorBox;
  TForm1 form(shell, errorBox);
  TForm2 dialog(shell, &form);
  // The request's owner must be the window holding the control, so a link in the dialog reports
  // the dialog and not the main window.
  QWidget* owner = window == "main" ? static_cast<QWidget*>(&form) : &dialog;
  QAccessibleActionInterface* actions =
      Accessible(owner->findChild<QWidget*>(control))->actionInterface();
  QVERIFY(actions);
  // Press is the action a screen reader invokes; it must make the same single shell request as a
  // mouse click.
  QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(shell.requests.size(), 1u);
  QCOMPARE(shell.requests[0].address, address);
  QCOMPARE(shell.requests[0].owner, owner);
}

void AccessibilityTest::homePageCaptionLabelsItsLink() {
  RecordingShell shell;
  TForm2 dialog(shell, nullptr);
  // Label8 is the home page link's buddy; the relation checked next must point from Label3 back to
  // Label8 as its label, and to nothing else.
  QCOMPARE(dialog.Label8->buddy(), dialog.Label3);
  const auto relations = Accessible(dialog.Label3)->relations(QAccessible::Label);
  QCOMPARE(relations.size(), 1);
  QCOMPARE(relations[0].first->object(), dialog.Label8);
}

// A screen reader ticks Show results through the Toggle action; the window widens as on a
// click, and unticking narrows it again.
void AccessibilityTest::toggleActionWidensTheWindow() {
  ShownForm shown;
  QAccessibleInterface* box = Accessible(shown.form.CheckBox1);
  // The box is checkable and starts unticked in the shown form.
  QVERIFY(box->state().checkable);
  QVERIFY(!box->state().checked);
  // Toggle must be the first action the box offers.
  QCOMPARE(box->actionInterface()->actionNames().first(),
           QAccessibleActionInterface::toggleAction());
  box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(box->state().checked);
  QVERIFY(shown.form.Memo2->isVisible());
  // The central widget goes from 312 to 687 wide on the toggle and back to 312 on the second, the
  // same widths as after a click.
  QCOMPARE(shown.form.centralWidget()->width(), 687);
  box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(!shown.form.Memo2->isVisible());
  QCOMPARE(shown.form.centralWidget()->width(), 312);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
