// Open Output and Show Output in Folder through the desktop: the real xdg-open opens the
// output, or its folder, with the desktop's program for it; where the desktop has none, the
// error box says so with the output's path. The home page link still shows nothing then.
// Run on a session bus with no file manager and a display of their own.
#include <QAction>
#include <QLineEdit>
#include <QtTest>

#include "tests/ui/bare_desktop.h"
#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/main_window.h"

using brisolt::TForm1;

namespace {

// The window with the desktop's own shell, after a Convert into "out put.txt".
struct ConvertedForm {
  ScratchDirectory directory;
  brisolt::DesktopShell shell;
  RecordingErrorBox errorBox;
  TForm1 form{shell, errorBox};
  QString output;

  ConvertedForm() {
    directory.Write("ab01.aqd", "\"ab\",f2,f3,\"f4\",f5,f6,f7,f8,f9,f10\r\n");
    form.show();
    if (!QTest::qWaitForWindowActive(&form)) qFatal("the main window did not become active");
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    form.Edit1->setText("out put.txt");
    ClickConvert(form);
    if (!errorBox.shown.empty()) qFatal("Convert failed: %s", qPrintable(errorBox.shown[0].text));
    output = directory.path() + "/out put.txt";
  }
};

}  // namespace

class OpenerTest : public QObject {
  Q_OBJECT

 private slots:
  void openedByTheDesktopsProgram();
  void noProgram_data();
  void noProgram();
};

void OpenerTest::openedByTheDesktopsProgram() {
  BareDesktop desktop;
  desktop.AddRecordingProgram({"text/plain", "text/csv", "inode/directory"});
  ConvertedForm converted;
  converted.form.openOutputAction->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(desktop.Opened(), QStringList{converted.output}, 10000);
  converted.form.showOutputAction->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(desktop.Opened(),
                            (QStringList{converted.output, converted.directory.path()}), 10000);
  QTest::qWait(300);
  QCOMPARE(converted.errorBox.shown.size(), std::size_t(0));
}

void OpenerTest::noProgram_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("message");
  QTest::newRow("Open Output")
      << "openOutputAction"
      << "No program could open \"%1\"";  // a quote sorts before the full stop
  QTest::newRow("Show Output in Folder") << "showOutputAction"
                                         << "No program could show \"%1\" in its folder.";
}

void OpenerTest::noProgram() {
  QFETCH(QString, command);
  QFETCH(QString, message);
  BareDesktop desktop;
  ConvertedForm converted;
  converted.form.findChild<QAction*>(command)->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(converted.errorBox.shown.size(), std::size_t(1), 10000);
  const ErrorBoxShowing& box = converted.errorBox.shown.front();
  QCOMPARE(box.text, message.arg(converted.output));
  QCOMPARE(box.caption, QString("Brisolt"));
  QCOMPARE(box.owner, &converted.form);

  // The home page, as the Parts have it: a failed request shows nothing.
  converted.form.Image1Click();
  QTest::qWait(1500);
  QCOMPARE(converted.errorBox.shown.size(), std::size_t(1));
}

QTEST_MAIN(OpenerTest)
#include "opener_test.moc"
