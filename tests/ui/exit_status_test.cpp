#include <QProcess>
#include <QtTest>

class ExitStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void exitStatus_data();
  void exitStatus();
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

QTEST_MAIN(ExitStatusTest)
#include "exit_status_test.moc"
