/*
 * Checks the user-facing paths for errors and addresses: when WithFullStop ends a message with a
 * full stop, the caption and text a recording error box receives, the plain-text critical
 * QMessageBox that MessageErrorBox shows, and that DesktopShell hands an address to the desktop
 * URL handler for its scheme.
 */
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>
#include <QtTest>

#include "conversion/shown_name.h"
#include "tests/ui/recorders.h"
#include "ui/error_box.h"
#include "ui/shell.h"

namespace {

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // Registered by its name "open" through setUrlHandler, so renaming it stops the recording.
  void open(const QUrl& url) { opened << url; }
};

}  // namespace

class ServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void fullStop_data();
  void fullStop();
  void errorBoxCaptionAndText();
  void messageBoxShowsPlainText();
  void desktopShellOpensAddress_data();
  void desktopShellOpensAddress();
};

// Rows expect a full stop only where the last byte sorts after '.', as '/' (0x2F) does, while '-'
// (0x2D) and '"' (0x22) sort before it; an empty message stays empty.
void ServicesTest::fullStop_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QByteArray>("shown");
  QTest::newRow("letter") << QByteArray("no files") << QByteArray("no files.");
  QTest::newRow("digit") << QByteArray("code 3") << QByteArray("code 3.");
  QTest::newRow("slash sorts after the full stop") << QByteArray("/tmp/") << QByteArray("/tmp/.");
  QTest::newRow("full stop") << QByteArray("done.") << QByteArray("done.");
  QTest::newRow("hyphen sorts before") << QByteArray("a-") << QByteArray("a-");
  QTest::newRow("quotation mark sorts before") << QByteArray("\"x\"") << QByteArray("\"x\"");
  // The last byte of the UTF-8 é is 0xA9, above 127.
  QTest::newRow("byte above 127 sorts after")
      << QByteArray("caf\xC3\xA9") << QByteArray("caf\xC3\xA9.");
  QTest::newRow("empty") << QByteArray() << QByteArray();
}

void ServicesTest::fullStop() {
  QFETCH(QByteArray, message);
  QFETCH(QByteArray, shown);
  QCOMPARE(QByteArray::fromStdString(brisolt::WithFullStop(message.toStdString())), shown);
}

void ServicesTest::errorBoxCaptionAndText() {
  RecordingErrorBox box;
  QWidget owner;
  box.Show(&owner, "Cannot read \"caf\xC3\xA9.aqd\": Is a directory");
  QCOMPARE(box.shown.size(), std::size_t{1});
  QCOMPARE(box.shown.front().owner, &owner);
  QCOMPARE(box.shown.front().caption, QString("Brisolt"));
  QCOMPARE(box.shown.front().text,
           QString::fromUtf8("Cannot read \"caf\xC3\xA9.aqd\": Is a directory."));
}

void ServicesTest::messageBoxShowsPlainText() {
  brisolt::MessageErrorBox box;
  QWidget owner;
  owner.show();
  bool seen = false;
  WhenModalShown([&](QWidget* modal) {
    // Closes the box even when a check below fails and leaves the lambda early, so Show can
    // return.
    const auto closeBox = qScopeGuard([modal] { modal->close(); });
    auto* message = qobject_cast<QMessageBox*>(modal);
    // Set before the QVERIFY, whose failure returns only from the lambda; the check after Show
    // then fails.
    seen = message != nullptr;
    QVERIFY(message);
    QCOMPARE(message->windowTitle(), QString("Brisolt"));
    QCOMPARE(message->icon(), QMessageBox::Critical);
    QCOMPARE(message->textFormat(), Qt::PlainText);
    // The markup must come through as literal characters because the text format is plain.
    QCOMPARE(message->text(), QString("Cannot open \"<b>a&b</b>\": Permission denied."));
    QCOMPARE(message->parentWidget(), &owner);
  });
  box.Show(&owner, "Cannot open \"<b>a&b</b>\": Permission denied");
  QVERIFY(seen);
}

void ServicesTest::desktopShellOpensAddress_data() {
  QTest::addColumn<QString>("scheme");
  QTest::addColumn<QString>("address");
  QTest::newRow("web page") << "https"
                            << "https://example.org";
  QTest::newRow("mail") << "mailto"
                        << "mailto:info@example.org?subject=Brisolt-questions";
}

void ServicesTest::desktopShellOpensAddress() {
  QFETCH(QString, scheme);
  QFETCH(QString, address);
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(scheme, &recorder, "open");
  brisolt::DesktopShell().Execute("open", address, nullptr, true);
  // Unset before comparing, so a failed comparison leaves no handler pointing at the destroyed
  // recorder.
  QDesktopServices::unsetUrlHandler(scheme);
  QCOMPARE(recorder.opened, QList<QUrl>{QUrl(address)});
}

QTEST_MAIN(ServicesTest)
#include "services_test.moc"
