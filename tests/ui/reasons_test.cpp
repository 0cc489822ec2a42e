// Why each file failed, and the names on disk behind names shown alike: the tooltips of the
// file list, the error list and the status text, and the error list's screen-reader text.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolTip>
#include <QtTest>

#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/main_window.h"

using brisolt::TForm1;

namespace {

const QByteArray kAb = "\"ab\",f2,f3,\"f4\",f5,f6,f7,f8,f9,f10\r\n";

// The tooltip that the pointer at pos of widget brings up; empty where none comes.
QString ToolTipAt(QWidget* widget, QPoint pos) {
  QToolTip::hideText();  // which takes a moment
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) qFatal("a tooltip stays");
  QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
  QApplication::sendEvent(widget, &help);
  return QToolTip::isVisible() ? AsShown(QToolTip::text()) : QString();
}

QPoint LineCentre(QPlainTextEdit* pane, int line) {
  QTextCursor cursor(pane->document()->findBlockByNumber(line));
  return QPoint(20, pane->cursorRect(cursor).center().y());
}

}  // namespace

class ReasonsTest : public QObject {
  Q_OBJECT

 private slots:
  void errorListTellsWhy();
  void fileListGivesTheNameOnDisk();
  void statusWarnsOfAnOutputTheNextListingTakes_data();
  void statusWarnsOfAnOutputTheNextListingTakes();
};

void ReasonsTest::errorListTellsWhy() {
  ScratchDirectory directory;
  directory.Write("ab01.AQD", kAb);
  directory.Write("AB01.aqd", "\"zz\",x\r\n");  // listed as AB01.AQD too
  directory.Write("e.aqd", "");
  directory.Write("XY03.AQD", "\"\x1b[\",x\r\n");
  ShownForm shown;
  TForm1& form = shown.form;
  form.Button3->click();
  ClickConvert(form);
  QVERIFY(shown.errorBox.shown.empty());
  QCOMPARE(form.Memo3->toPlainText(), QString("AB01.AQD\nE.AQD\nXY03.AQD"));

  const QStringList reasons = {"first record \"ZZ\", name \"AB\"", "first record \"\", name \"E.\"",
                               "first record \"\\x1B[\", name \"XY\""};
  const QStringList tips = {reasons[0] + "\nName on disk: AB01.aqd",
                            reasons[1] + "\nName on disk: e.aqd", reasons[2]};
  for (int line = 0; line < 3; ++line) {
    QCOMPARE(ToolTipAt(form.Memo3->viewport(), LineCentre(form.Memo3, line)), tips[line]);
  }
  // Its two lines are not wrapped at a space into more.
  ToolTipAt(form.Memo3->viewport(), LineCentre(form.Memo3, 0));
  const QWidgetList windows = QApplication::topLevelWidgets();
  const auto label = std::find_if(windows.begin(), windows.end(), [](QWidget* window) {
    return window->isVisible() && window->inherits("QTipLabel");
  });
  QVERIFY(label != windows.end());
  QVERIFY2((*label)->height() < 3 * (*label)->fontMetrics().lineSpacing(),
           qPrintable(QString::number((*label)->height())));
  // Below the last line there is no file, and no tooltip.
  QCOMPARE(ToolTipAt(form.Memo3->viewport(), LineCentre(form.Memo3, 2) + QPoint(0, 40)), QString());

  QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(form.Memo3);
  QCOMPARE(pane->text(QAccessible::Description),
           "Files whose first record does not match their name; they are skipped.\n"
           "AB01.AQD: " +
               reasons[0] + "\nE.AQD: " + reasons[1] + "\nXY03.AQD: " + reasons[2]);

  // A run without failures lists no reason.
  directory.Write("AB01.aqd", kAb);
  QFile::remove(QDir(directory.path()).filePath("e.aqd"));
  QFile::remove(QDir(directory.path()).filePath("XY03.AQD"));
  form.Button3->click();
  ClickConvert(form);
  QCOMPARE(form.Memo3->toPlainText(), QString());
  QCOMPARE(pane->text(QAccessible::Description),
           QString("Files whose first record does not match their name; they are skipped"));
}

// Names shown alike are told apart by their tooltips; a name shown as it is on disk keeps
// the list's own tooltip, the folder.
void ReasonsTest::fileListGivesTheNameOnDisk() {
  ScratchDirectory directory;
  directory.Write("ab01.AQD", kAb);
  directory.Write("AB01.aqd", kAb);
  directory.Write("AB02.AQD", kAb);
  ShownForm shown;
  TForm1& form = shown.form;
  form.Button3->click();
  QStringList tips;
  for (int row = 0; row < form.ListBox1->count(); ++row) {
    QListWidgetItem* item = form.ListBox1->item(row);
    QCOMPARE(item->text(), row < 2 ? QString("AB01.AQD") : QString("AB02.AQD"));
    tips << ToolTipAt(form.ListBox1->viewport(), form.ListBox1->visualItemRect(item).center());
  }
  QCOMPARE(tips,
           QStringList({"Name on disk: AB01.aqd", "Name on disk: ab01.AQD", directory.path()}));
}

void ReasonsTest::statusWarnsOfAnOutputTheNextListingTakes_data() {
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<bool>("warned");
  QTest::newRow("output.txt") << "output.txt" << false;
  QTest::newRow("out.aqd") << "out.aqd" << true;
  QTest::newRow("OUT.AQD") << "OUT.AQD" << true;
  QTest::newRow("sub/out.aqd") << "sub/out.aqd" << false;
}

void ReasonsTest::statusWarnsOfAnOutputTheNextListingTakes() {
  QFETCH(QString, outputName);
  QFETCH(bool, warned);
  ScratchDirectory directory;
  directory.Write("ab01.aqd", kAb);
  directory.MakeDirectory("sub");
  ShownForm shown;
  TForm1& form = shown.form;
  form.Button3->click();
  form.Edit1->setText(outputName);
  ClickConvert(form);
  QVERIFY(shown.errorBox.shown.empty());
  QString tip = directory.path() + "/" + outputName + "\n1 lines, 25 bytes";
  if (warned) {
    tip += "\nWarning: The output \"" + outputName +
           "\" ends in \".aqd\" and lies in the folder listed: the next listing will take it "
           "as an input";
  }
  QCOMPARE(AsShown(form.Label1->toolTip()), tip);
}

QTEST_MAIN(ReasonsTest)
#include "reasons_test.moc"
