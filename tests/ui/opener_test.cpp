// Open Output and Show Output in Folder through the desktop: the real xdg-open opens the
// output, or its folder, with the desktop's program for it; where the desktop has none, the
// error box says so with the output's path. The home page link still shows nothing then.
// The busy cursor shows until xdg-open has answered, for at most a limit. Run on a session
// bus with no file manager and a display of their own.
#include <sys/stat.h>

#include <QAction>
#include <QLineEdit>
#include <QtTest>
#include <chrono>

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

  explicit ConvertedForm(std::chrono::milliseconds busyLimit = std::chrono::seconds(5))
      : shell(busyLimit) {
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

// Waits as long as it takes; the test's time limit is CTest's.
template <class Condition>
void WaitUntil(Condition condition) {
  while (!condition()) QTest::qWait(20);
}

Qt::CursorShape OverrideShape() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// Whether a process started by this one is there, ended or not: Qt tells of an ended
// xdg-open as it takes it out of the process table.
bool HasChildProcess() {
  const QString self = QString::number(QCoreApplication::applicationPid());
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // pid (name) state ppid: the name may hold spaces, not a ')'.
    const QString line = QString::fromUtf8(stat.readAll());
    if (line.mid(line.lastIndexOf(')') + 2).split(' ').value(1) == self) return true;
  }
  return false;
}

// A named pipe that the desktop's program waits on until Open.
class Gate {
 public:
  Gate() : path_(QDir(directory_.path()).filePath("gate")) {
    if (::mkfifo(QFile::encodeName(path_).constData(), 0600) != 0) qFatal("mkfifo");
  }
  const QString& path() const { return path_; }
  // Blocks until the program has come to the gate, then lets it go on.
  void Open() const {
    QFile gate(path_);
    if (!gate.open(QIODevice::WriteOnly) || gate.write("go\n") != 3) qFatal("the gate");
  }

 private:
  QTemporaryDir directory_;
  QString path_;
};

}  // namespace

class OpenerTest : public QObject {
  Q_OBJECT

 private slots:
  void openedByTheDesktopsProgram();
  void noProgram_data();
  void noProgram();
  void busyUntilTheOpenerAnswers_data();
  void busyUntilTheOpenerAnswers();
  void busyForAtMostTheLimit();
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

void OpenerTest::busyUntilTheOpenerAnswers_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("Open Output") << "openOutputAction";
  // No file manager answers on this bus: the folder's opener after the question.
  QTest::newRow("Show Output in Folder") << "showOutputAction";
}

// The desktop's program holds xdg-open as long as the gate is shut.
void OpenerTest::busyUntilTheOpenerAnswers() {
  QFETCH(QString, command);
  Gate gate;
  BareDesktop desktop;
  desktop.AddRecordingProgram({"text/plain", "text/csv", "inode/directory"}, gate.path());
  ConvertedForm converted(std::chrono::hours(1));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  converted.form.findChild<QAction*>(command)->trigger();
  QCOMPARE(OverrideShape(), Qt::BusyCursor);
  WaitUntil([&] { return !desktop.Opened().isEmpty(); });
  QCOMPARE(OverrideShape(), Qt::BusyCursor);
  gate.Open();
  WaitUntil([] { return QApplication::overrideCursor() == nullptr; });
  QCOMPARE(converted.errorBox.shown.size(), std::size_t(0));
}

// The busy cursor goes after the limit, the program still held; its answer later takes no
// cursor of anyone else's.
void OpenerTest::busyForAtMostTheLimit() {
  Gate gate;
  BareDesktop desktop;
  desktop.AddRecordingProgram({"text/plain", "text/csv"}, gate.path());
  ConvertedForm converted(std::chrono::milliseconds(100));
  converted.form.openOutputAction->trigger();
  QCOMPARE(OverrideShape(), Qt::BusyCursor);
  WaitUntil([] { return QApplication::overrideCursor() == nullptr; });
  QApplication::setOverrideCursor(Qt::CrossCursor);
  WaitUntil([&] { return !desktop.Opened().isEmpty(); });
  gate.Open();
  WaitUntil([] { return !HasChildProcess(); });
  QCOMPARE(OverrideShape(), Qt::CrossCursor);
  QApplication::restoreOverrideCursor();
  QCOMPARE(converted.errorBox.shown.size(), std::size_t(0));
}

QTEST_MAIN(OpenerTest)
#include "opener_test.moc"
