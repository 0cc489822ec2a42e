#include <signal.h>
#include <sys/resource.h>

#include <QProcess>
#include <QtTest>

#include "tests/ui/big_set.h"
#include "tests/ui/fuse_folder.h"

namespace {

QStringList Entries(const QString& directory) {
  return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void WriteEarlierOutput(const QString& directory) {
  QFile earlier(QDir(directory).filePath("output.txt"));
  if (!earlier.open(QIODevice::WriteOnly) || earlier.write("earlier\r\n") != 9) qFatal("write");
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits for the probe to print line, however long that takes; false when it ends or prints
// something else first.
bool WaitForLine(QProcess& program, const QByteArray& line) {
  while (!program.canReadLine()) {
    if (!program.waitForReadyRead(-1)) return false;
  }
  return program.readLine().trimmed() == line;
}

// The runs below are held in this file until the test has acted.
constexpr char kHeldFile[] = "AB010.AQD";

}  // namespace

class ExitStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void exitStatus_data();
  void exitStatus();
  void closedDuringConvert();
  void endSignals_data();
  void endSignals();
  void fileSizeLimit();
};

void ExitStatusTest::exitStatus_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("status");
  QTest::newRow("Exit button") << "exit" << 1;
  QTest::newRow("Alt+X") << "alt-x" << 1;
  QTest::newRow("closing the main window") << "close" << 0;
}

void ExitStatusTest::exitStatus() {
  QFETCH(QString, action);
  QFETCH(int, status);
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(EXIT_PROBE), {action});
  QVERIFY(program.waitForFinished(-1));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), status);
}

// The run is cancelled, then the window closes: status 0 and the earlier output as it was.
void ExitStatusTest::closedDuringConvert() {
  FuseFolder folder(kHeldFile);
  if (!folder.mounted()) QSKIP("needs a FUSE mount (root and /dev/fuse) to hold the run mid-way");
  WriteBigSet(folder.path(), 30);
  WriteEarlierOutput(folder.path());
  const QStringList before = Entries(folder.path());
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(EXIT_PROBE), {"close-during-run", folder.path()});
  QVERIFY(WaitForLine(program, "running"));
  folder.WaitUntilHeld();
  program.write("close\n");
  QVERIFY(WaitForLine(program, "closing"));
  folder.Release();
  QVERIFY(program.waitForFinished(-1));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  QCOMPARE(Read(folder.path() + "/output.txt"), QByteArray("earlier\r\n"));
  QCOMPARE(Entries(folder.path()), before);
}

void ExitStatusTest::endSignals_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<bool>("duringRun");
  for (const auto& [name, number] :
       {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT}, std::pair{"SIGHUP", SIGHUP}}) {
    QTest::addRow("%s with no run", name) << number << false;
    QTest::addRow("%s during a run", name) << number << true;
  }
}

// The window ends by the signal, as the shell expects; a run going is cancelled first, so
// that the named temporary of a file system without unnamed files goes too.
void ExitStatusTest::endSignals() {
  QFETCH(int, signal);
  QFETCH(bool, duringRun);
  FuseFolder folder(kHeldFile);
  if (duringRun && !folder.mounted())
    QSKIP("needs a FUSE mount (root and /dev/fuse) to hold the run mid-way");
  WriteBigSet(folder.path(), 30);
  WriteEarlierOutput(folder.path());
  const QStringList before = Entries(folder.path());

  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (duringRun) {
    program.start(QStringLiteral(EXIT_PROBE), {"run", folder.path()});
    QVERIFY(WaitForLine(program, "running"));
    folder.WaitUntilHeld();
    // On the FUSE folder the run writes a named temporary, which must go too.
    QCOMPARE(Entries(folder.path()).size(), before.size() + 1);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(WaitForLine(program, "signal taken"));
    folder.Release();
  } else {
    program.start(QStringLiteral(EXIT_PROBE), {"idle"});
    QVERIFY(WaitForLine(program, "ready"));
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
  }
  QVERIFY(program.waitForFinished(-1));
  QCOMPARE(program.exitStatus(), QProcess::CrashExit);
  QCOMPARE(program.exitCode(), signal);
  QCOMPARE(Read(folder.path() + "/output.txt"), QByteArray("earlier\r\n"));
  QCOMPARE(Entries(folder.path()), before);
}

// A file-size limit is a write error in the error box, not the end of the window.
void ExitStatusTest::fileSizeLimit() {
  QTemporaryDir directory;
  WriteBigSet(directory.path(), 3);
  WriteEarlierOutput(directory.path());
  const QStringList before = Entries(directory.path());
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.setChildProcessModifier([] {
    const rlimit limit = {1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  program.start(QStringLiteral(EXIT_PROBE), {"convert", directory.path()});
  QVERIFY(program.waitForFinished(-1));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  QCOMPARE(program.readAllStandardOutput(),
           QByteArray("error box: Cannot write \"output.txt\": File too large.\n"));
  QCOMPARE(Read(directory.path() + "/output.txt"), QByteArray("earlier\r\n"));
  QCOMPARE(Entries(directory.path()), before);
}

QTEST_MAIN(ExitStatusTest)
#include "exit_status_test.moc"
