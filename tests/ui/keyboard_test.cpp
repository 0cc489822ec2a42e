// The windows driven from the keyboard alone, in the Fusion style and in the Windows style
// that Qt offers as a desktop's own.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QtTest>

#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/about_dialog.h"
#include "ui/clickable_label.h"
#include "ui/main_window.h"
#include "ui/results_pane.h"

using brisolt::TForm1;
using brisolt::TForm2;

namespace {

// The one-line input and the exact bytes a conversion must write for it; several tests compare
// output.txt with kAb01Output.
const QByteArray kAb01 = "\"ab\",f2,f3,\"f4\",f5,f6,f7,f8,f9,f10\r\n";
const QByteArray kAb01Output = "AB,D,F4,F7,F8,F9,F3,F10\r\n";

// Adds one data row per style; UseStyle reads that column, so it can only be called from a test
// whose data function added it.
void AddStyleRows() {
  QTest::addColumn<QString>("style");
  for (const char* style : {"Fusion", "Windows"}) QTest::newRow(style) << QString(style);
}

void UseStyle() {
  QFETCH(QString, style);
  QApplication::setStyle(QStyleFactory::create(style));
}

QWidget* Focused() { return QApplication::focusWidget(); }

// The key goes to whichever widget has the focus at that moment, as it would from a user;
// Focused() must not be null.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(Focused(), static_cast<Qt::Key>(key), modifiers);
}

// Records the object name that has the focus after each of the given number of presses, so the
// focus path can be compared with the designed order.
QStringList TabWalk(int steps, int key) {
  QStringList names;
  for (int i = 0; i < steps; ++i) {
    Press(key);
    names << Focused()->objectName();
  }
  return names;
}

struct CloseEvents : QObject {
  int count = 0;
  // Counts Close events and returns false, so the window still gets and handles each one.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) ++count;
    return false;
  }
};

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void focusAtStartAndTabOrder_data() { AddStyleRows(); }
  void focusAtStartAndTabOrder();
  void keysPressFocusedButton_data();
  void keysPressFocusedButton();
  void enterInOutputNameConverts();
  void menuBarFromKeyboard_data();
  void menuBarFromKeyboard();
  void ctrlQClosesWindow();
  void altKeysPressTheCommands_data() { AddStyleRows(); }
  void altKeysPressTheCommands();
  void aboutDialogKeys_data() { AddStyleRows(); }
  void aboutDialogKeys();
  void aboutDialogCloses_data();
  void aboutDialogCloses();
  void focusIsDrawn_data() { AddStyleRows(); }
  void focusIsDrawn();
};

void KeyboardTest::focusAtStartAndTabOrder() {
  UseStyle();
  ScratchDirectory directory;
  directory.Write("ab01.aqd", kAb01);
  ShownForm shown;
  TForm1& form = shown.form;
  // Convert is disabled at start, so the count display, next in the designed order, has it.
  QCOMPARE(Focused(), form.Memo1);
  // Seven Tabs go through the six reachable controls and wrap round to ListBox1, which shows the
  // order is a closed cycle.
  QCOMPARE(TabWalk(7, Qt::Key_Tab), QStringList({"ListBox1", "Memo3", "CheckBox1", "Button2",
                                                 "Button3", "Memo1", "ListBox1"}));
  QCOMPARE(TabWalk(2, Qt::Key_Backtab), QStringList({"Memo1", "Button3"}));

  // Listed and widened: every control takes part, in the designed order (the one check of
  // that order).
  Press(Qt::Key_Space);  // Show files
  form.CheckBox1->click();
  // Starting from Button3, nine Tabs reach each of the nine controls once and end on Button3
  // again.
  QCOMPARE(TabWalk(9, Qt::Key_Tab), QStringList({"Button1", "Memo1", "Memo2", "ListBox1", "Memo3",
                                                 "CheckBox1", "Edit1", "Button2", "Button3"}));
  QCOMPARE(TabWalk(3, Qt::Key_Backtab), QStringList({"Button2", "Edit1", "CheckBox1"}));
}

void KeyboardTest::keysPressFocusedButton_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Return") << int(Qt::Key_Return);
  QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
  QTest::newRow("Space") << int(Qt::Key_Space);
}

void KeyboardTest::keysPressFocusedButton() {
  QFETCH(int, key);
  ScratchDirectory directory;
  directory.Write("ab01.aqd", kAb01);
  ShownForm shown;
  TForm1& form = shown.form;
  form.Button3->setFocus(Qt::TabFocusReason);
  // The keypad Enter carries KeypadModifier, as the real key does.
  QTest::keyClick(form.Button3, static_cast<Qt::Key>(key),
                  key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QCOMPARE(form.ListBox1->count(), 1);
  QCOMPARE(form.Memo1->toPlainText(), "1 \".aqd\" files");

  form.Button1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form.Button1, static_cast<Qt::Key>(key));
  QTRY_VERIFY(!form.Converting());
  QCOMPARE(directory.Read("output.txt"), kAb01Output);
  QCOMPARE(form.Label1->text(), "No errors found");
  QVERIFY(shown.errorBox.shown.empty());
}

void KeyboardTest::enterInOutputNameConverts() {
  ScratchDirectory directory;
  directory.Write("ab01.aqd", kAb01);
  ShownForm shown;
  TForm1& form = shown.form;
  // Files are listed first so that the Return in Edit1 can convert.
  form.Button3->click();
  form.Edit1->setFocus(Qt::TabFocusReason);
  form.Edit1->selectAll();
  QTest::keyClicks(form.Edit1, "typed.txt");
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  QTRY_VERIFY(!form.Converting());
  QCOMPARE(directory.Read("typed.txt"), kAb01Output);
  // The absence of output.txt shows the typed name was used instead of the default one.
  QVERIFY(!directory.Holds("output.txt"));
  QCOMPARE(Focused(), form.Edit1);
}

void KeyboardTest::menuBarFromKeyboard_data() {
  QTest::addColumn<QString>("style");
  QTest::addColumn<int>("key");
  for (const char* style : {"Fusion", "Windows"}) {
    // Each style is tried with both ways into the menu bar: Alt, and F10.
    QTest::addRow("%s, Alt", style) << QString(style) << int(Qt::Key_Alt);
    QTest::addRow("%s, F10", style) << QString(style) << int(Qt::Key_F10);
  }
}

void KeyboardTest::menuBarFromKeyboard() {
  UseStyle();
  QFETCH(int, key);
  ShownForm shown;
  TForm1& form = shown.form;
  // A real Alt press carries AltModifier itself, so the same modifier is sent with it.
  Press(key, key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
  QTRY_COMPARE(Focused(), form.MainMenu1);
  QCOMPARE(form.MainMenu1->activeAction(), form.About1);

  // Escape goes back to the control that had the focus.
  Press(Qt::Key_Escape);
  QCOMPARE(Focused(), form.Memo1);
  QCOMPARE(form.MainMenu1->activeAction(), nullptr);

  Press(key, key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
  QString shownCaption;
  // The callback is registered before Return triggers About1, which shows the dialog modally.
  WhenModalShown([&](QWidget* modal) {
    shownCaption = modal->windowTitle();
    modal->close();
  });
  Press(Qt::Key_Return);
  QCOMPARE(shownCaption, "About Brisolt");
  // The focus returns to Memo1 only after the dialog has closed, so this waits for it.
  QVERIFY(QTest::qWaitFor([&] { return Focused() == form.Memo1; }));
}

void KeyboardTest::ctrlQClosesWindow() {
  ShownForm shown;
  CloseEvents closes;
  shown.form.installEventFilter(&closes);
  Press(Qt::Key_Q, Qt::ControlModifier);
  // One Close event means the window was closed as if by its close box, not merely hidden.
  QCOMPARE(closes.count, 1);  // closed as by the close box, not only hidden
  QVERIFY(!shown.form.isVisible());
}

// Alt and a letter press each command from wherever the focus is, the captions as designed.
void KeyboardTest::altKeysPressTheCommands() {
  UseStyle();
  ScratchDirectory directory;
  directory.Write("ab01.aqd", kAb01);
  ShownForm shown;
  TForm1& form = shown.form;
  QCOMPARE(Focused(), form.Memo1);
  Press(Qt::Key_C, Qt::AltModifier);  // Convert is not enabled before a listing
  QVERIFY(!form.Converting());
  QVERIFY(!directory.Holds("output.txt"));

  Press(Qt::Key_S, Qt::AltModifier);
  QCOMPARE(form.ListBox1->count(), 1);
  // Alt+S moves the focus to the button it pressed.
  QCOMPARE(Focused(), form.Button3);
  Press(Qt::Key_C, Qt::AltModifier);
  QTRY_VERIFY(!form.Converting());
  QCOMPARE(directory.Read("output.txt"), kAb01Output);
  // Pressing Alt+R twice checks that the key both turns the box on and turns it off.
  Press(Qt::Key_R, Qt::AltModifier);
  QVERIFY(form.CheckBox1->isChecked());
  QTRY_VERIFY(form.Memo2->isVisible());  // as a click on the box widens the window
  Press(Qt::Key_R, Qt::AltModifier);
  QVERIFY(!form.CheckBox1->isChecked());
  QString shownCaption;
  WhenModalShown([&](QWidget* modal) {
    shownCaption = modal->windowTitle();
    modal->close();
  });
  Press(Qt::Key_A, Qt::AltModifier);
  QCOMPARE(shownCaption, "About Brisolt");

  const QStringList captions = {form.Button3->text(), form.Button1->text(), form.CheckBox1->text(),
                                form.Button2->text(), form.About1->text()};
  QCOMPARE(captions, QStringList({"Show files", "Convert --->", "Show results", "Exit", "About"}));
  QVERIFY(shown.errorBox.shown.empty());
}

void KeyboardTest::aboutDialogKeys() {
  UseStyle();
  RecordingShell shell;
  // The dialog is built without a parent, with a recording shell, so link activations are recorded
  // instead of opened.
  TForm2 dialog(shell, nullptr);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QCOMPARE(Focused(), dialog.Button1);
  QCOMPARE(TabWalk(3, Qt::Key_Tab), QStringList({"Label3", "Label4", "Button1"}));

  // Tab to the first link and Return, Tab to the second and Return, then Space on the same link:
  // that makes three requests, one web address and the mail address twice.
  Press(Qt::Key_Tab);
  Press(Qt::Key_Return);
  Press(Qt::Key_Tab);
  Press(Qt::Key_Return);
  Press(Qt::Key_Space);
  QCOMPARE(shell.requests.size(), 3u);
  const QString mail = "mailto:info@example.org?subject=Brisolt-questions";
  const QStringList addresses = {shell.requests[0].address, shell.requests[1].address,
                                 shell.requests[2].address};
  QCOMPARE(addresses, QStringList({"https://example.org", mail, mail}));
  for (const ShellRequest& request : shell.requests) {
    QCOMPARE(request.operation, "open");
    QCOMPARE(request.owner, &dialog);
    QVERIFY(request.showMaximized);
  }
  QVERIFY(dialog.isVisible());  // Enter on a link opens it and leaves the dialog open
}

void KeyboardTest::aboutDialogCloses_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Escape") << int(Qt::Key_Escape);
  QTest::newRow("Enter on OK") << int(Qt::Key_Return);
  QTest::newRow("Space on OK") << int(Qt::Key_Space);
}

void KeyboardTest::aboutDialogCloses() {
  QFETCH(int, key);
  ShownForm shown;
  bool closedByKey = false;
  WhenModalShown([&](QWidget* modal) {
    QCOMPARE(Focused(), static_cast<TForm2*>(modal)->Button1);
    // If the key did not close the dialog, the callback closes it itself so that trigger()
    // returns, and closedByKey stays false.
    Press(key);
    closedByKey = !modal->isVisible();
    if (!closedByKey) modal->close();
  });
  shown.form.About1->trigger();
  QVERIFY(closedByKey);
}

// Each control that takes the focus looks different with it than without.
void KeyboardTest::focusIsDrawn() {
  UseStyle();
  ScratchDirectory directory;
  directory.Write("ab01.aqd", kAb01);
  ShownForm shown;
  TForm1& form = shown.form;
  form.Button3->click();
  form.CheckBox1->click();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QStringList unseen;
  form.Button1->setFocus(Qt::TabFocusReason);
  // In each pass the current control is grabbed after Tab moves the focus away and again after
  // Backtab brings it back, then Tab advances; nine passes cover every control starting from
  // Button1.
  for (int i = 0; i < 9; ++i) {
    QWidget* before = Focused();
    Press(Qt::Key_Tab);
    const QImage blurred = before->grab().toImage();
    Press(Qt::Key_Backtab);
    if (before->grab().toImage() == blurred) unseen << before->objectName();
    Press(Qt::Key_Tab);
  }
  QCOMPARE(unseen, QStringList());

  RecordingShell shell;
  TForm2 dialog(shell, nullptr);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  // Each link label is grabbed before it has the focus, then Tab is pressed until it does, and the
  // two images must differ.
  for (QWidget* link :
       {static_cast<QWidget*>(dialog.Label3), static_cast<QWidget*>(dialog.Label4)}) {
    const QImage blurred = link->grab().toImage();
    while (Focused() != link) Press(Qt::Key_Tab);
    QVERIFY2(link->grab().toImage() != blurred, qPrintable(link->objectName()));
  }
}

// Creates the application object and runs every KeyboardTest slot, once per data row.
QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
