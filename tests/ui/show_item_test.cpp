// "Show Output in Folder" through the desktop shell: the freedesktop file manager's
// ShowItems on the session bus, or the folder opened where no file manager answers. Run on
// a session bus of its own (dbus-run-session).
#include <QDBusConnection>
#include <QDesktopServices>
#include <QUrl>
#include <QtTest>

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

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

}  // namespace

class ShowItemTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void fileManagerShowsTheFile();
  void folderOpenedWhereNoFileManagerAnswers();

 private:
  UrlRecorder urls_;
};

void ShowItemTest::init() {
  QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls_, "open");
  urls_.opened.clear();
}

void ShowItemTest::cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

void ShowItemTest::fileManagerShowsTheFile() {
  FakeFileManager manager;
  QDBusConnection bus = QDBusConnection::sessionBus();
  QVERIFY(bus.registerObject(kPath, &manager, QDBusConnection::ExportAllSlots));
  QVERIFY(bus.registerService(kService));

  brisolt::DesktopShell shell;
  shell.ShowItem(QUrl::fromLocalFile(QStringLiteral("/data/run 1/output.txt")), nullptr);
  QTRY_COMPARE(manager.shown.size(), 1);
  QCOMPARE(manager.shown.front(), QStringList{"file:///data/run%201/output.txt"});
  QTest::qWait(50);
  QVERIFY(urls_.opened.isEmpty());

  bus.unregisterService(kService);
  bus.unregisterObject(kPath);
}

void ShowItemTest::folderOpenedWhereNoFileManagerAnswers() {
  brisolt::DesktopShell shell;
  shell.ShowItem(QUrl::fromLocalFile(QStringLiteral("/data/run 1/output.txt")), nullptr);
  QTRY_COMPARE(urls_.opened.size(), 1);
  QCOMPARE(urls_.opened.front(), QUrl::fromLocalFile(QStringLiteral("/data/run 1")));
}

QTEST_MAIN(ShowItemTest)
#include "show_item_test.moc"
