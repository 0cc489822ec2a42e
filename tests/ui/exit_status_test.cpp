#include <QProcess>
#include <QtTest>

#include "tests/ui/big_set.h"

class ExitStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void exitStatus_data();
  void exitStatus();
  void closedDuringConvert();
};

void ExitStatusTest::exitStatus_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("status");
  QTest::newRow("Exit button") << "exit" << 1;
  QTest::newRow("closing the main window") << "close" << 0;
}

void ExitStatusTest::exitStatus() {
  QFETCH(QString, action);
  QFETCH(int, status);
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(EXIT_PROBE), {action});
  QVERIFY(program.waitForFinished(30000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), status);
}

// The run is cancelled, then the window closes: status 0 and the earlier output as it was.
void ExitStatusTest::closedDuringConvert() {
  QTemporaryDir directory;
  WriteBigSet(directory.path(), 60);
  QFile earlier(directory.filePath("output.txt"));
  QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier\r\n") == 9);
  earlier.close();
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(EXIT_PROBE), {"close-during-run", directory.path()});
  QVERIFY(program.waitForFinished(30000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  QVERIFY(earlier.open(QIODevice::ReadOnly));
  QCOMPARE(earlier.readAll(), QByteArray("earlier\r\n"));
  QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden).size(), 61);
}

QTEST_MAIN(ExitStatusTest)
#include "exit_status_test.moc"
