// "Show Output in Folder" through the desktop shell: the freedesktop file manager's
// ShowItems on the session bus, or the folder opened by the real xdg-open where no file
// manager answers, and a failure where no program opens it either. Run on a session bus of
// its own (dbus-run-session) and a display (openbox_session.sh), as a desktop has them.
#include <QDBusConnection>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "tests/ui/bare_desktop.h"
#include "ui/shell.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

// Stands in for a file manager on the bus.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  QList<QStringList> shown;
 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    Q_UNUSED(startupId);
    shown << uris;
  }
};

}  // namespace

class ShowItemTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void fileManagerShowsTheFile();
  void folderOpenedWhereNoFileManagerAnswers();
  void failedWhereNoProgramOpensTheFolder();

 private:
  // A folder whose name needs encoding in a URL, holding the output.
  QTemporaryDir scratch_;
  QString folder_;
  QUrl output_;
};

void ShowItemTest::initTestCase() {
  QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
  folder_ = QDir(scratch_.path()).filePath("run 1");
  QVERIFY(QDir().mkpath(folder_));
  output_ = QUrl::fromLocalFile(folder_ + "/output.txt");
}

void ShowItemTest::fileManagerShowsTheFile() {
  BareDesktop desktop;
  desktop.AddRecordingProgram({"inode/directory"});
  FakeFileManager manager;
  QDBusConnection bus = QDBusConnection::sessionBus();
  QVERIFY(bus.registerObject(kPath, &manager, QDBusConnection::ExportAllSlots));
  QVERIFY(bus.registerService(kService));

  brisolt::DesktopShell shell;
  int failures = 0;
  shell.ShowItem(output_, nullptr, [&failures] { ++failures; });
  QTRY_COMPARE(manager.shown.size(), 1);
  QCOMPARE(manager.shown.front(), QStringList{output_.toString(QUrl::FullyEncoded)});
  QVERIFY(output_.toString(QUrl::FullyEncoded).endsWith("/run%201/output.txt"));
  QTest::qWait(500);
  QCOMPARE(desktop.Opened(), QStringList());
  QCOMPARE(failures, 0);

  bus.unregisterService(kService);
  bus.unregisterObject(kPath);
}

void ShowItemTest::folderOpenedWhereNoFileManagerAnswers() {
  BareDesktop desktop;
  desktop.AddRecordingProgram({"inode/directory"});
  brisolt::DesktopShell shell;
  int failures = 0;
  shell.ShowItem(output_, nullptr, [&failures] { ++failures; });
  QTRY_COMPARE_WITH_TIMEOUT(desktop.Opened(), QStringList{folder_}, 10000);
  QTest::qWait(200);
  QCOMPARE(failures, 0);
}

void ShowItemTest::failedWhereNoProgramOpensTheFolder() {
  BareDesktop desktop;
  brisolt::DesktopShell shell;
  int failures = 0;
  shell.ShowItem(output_, nullptr, [&failures] { ++failures; });
  QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 10000);
}

QTEST_MAIN(ShowItemTest)
#include "show_item_test.moc"
