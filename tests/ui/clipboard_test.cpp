// Copying the results pane on a real X server (run by openbox_session.sh), read back by
// another client, xclip: a big selection is copied while the window goes on, one over the
// bound puts the output file there instead.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "tests/ui/big_set.h"
#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/main_window.h"
#include "ui/results_pane.h"
#include "ui/shown_name.h"

using brisolt::TForm1;

namespace {

constexpr int kFiles = 10;  // 42 MB in, 24 MB of result lines
const QByteArray kLine = "AB,D,SENSOR A,12.5,13.1,12.9,OSLO,0";

// How the event loop keeps up: a timer of 10 ms and the longest time between its ticks.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, sinceLast_.restart());
      ++ticks_;
    });
    sinceLast_.start();
    timer_.start();
  }
  qint64 longestGap() const { return std::max(longest_, sinceLast_.elapsed()); }
  int ticks() const { return ticks_; }

 private:
  QTimer timer_;
  QElapsedTimer sinceLast_;
  qint64 longest_ = 0;
  int ticks_ = 0;
};

// What another client reads from the clipboard as target; the event loop runs meanwhile, since
// this process owns the clipboard and answers the request.
QByteArray ReadClipboard(const QString& target, bool* ok) {
  QProcess xclip;
  xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", target});
  if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 60000)) {
    xclip.kill();
    xclip.waitForFinished();
  }
  *ok = xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0;
  if (!*ok) qWarning("xclip: %s", xclip.readAllStandardError().constData());
  return xclip.readAllStandardOutput();
}

}  // namespace

class ClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void aBigSelectionIsCopiedWhileTheWindowGoesOn();
  void aSelectionOverTheBoundPutsTheOutputFileThere();
  void aStoppedCopyLeavesTheNextOneOnTheClipboard();
  void aWindowClosedDuringACopyWaitsForIt();

 private:
  ScratchDirectory* directory_ = nullptr;
  ShownForm* shown_ = nullptr;
};

void ClipboardTest::initTestCase() {
  directory_ = new ScratchDirectory;
  WriteBigSet(directory_->path(), kFiles);
  shown_ = new ShownForm;
  TForm1& form = shown_->form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  ClickConvert(form);
  QVERIFY(shown_->errorBox.shown.empty());
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QTRY_VERIFY(form.Memo2->isVisible());
  QVERIFY(form.Memo2->model()->rowCount() * (kLine.size() + 1) > 20'000'000);
}

void ClipboardTest::cleanupTestCase() {
  delete shown_;
  delete directory_;
}

// 14.4 MB: under the bound, copied as text, built on another thread.
void ClipboardTest::aBigSelectionIsCopiedWhileTheWindowGoesOn() {
  brisolt::ResultsPane& pane = *shown_->form.Memo2;
  constexpr int kRows = 400000;
  const QAbstractItemModel& model = *pane.model();
  pane.selectionModel()->select(QItemSelection(model.index(0, 0), model.index(kRows - 1, 0)),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  pane.setFocus();
  const Heartbeat heartbeat;
  QElapsedTimer copying;
  copying.start();
  QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
  const qint64 keyTook = copying.elapsed();
  // The key has returned before the text is built, and the window goes on meanwhile.
  QVERIFY(pane.Copying());
  const int ticksBefore = heartbeat.ticks();
  QTRY_VERIFY_WITH_TIMEOUT(!pane.Copying(), 60000);
  const int ticksWhileBuilt = heartbeat.ticks() - ticksBefore;
  const qint64 built = copying.elapsed();
  bool ok = false;
  const QByteArray text = ReadClipboard("UTF8_STRING", &ok);
  QVERIFY(ok);
  qInfo(
      "Ctrl+C returned after %lld ms, the text was built after %lld ms (the window's 10 ms "
      "timer ticking %d times meanwhile) and read by xclip after %lld ms; the timer's longest "
      "gap was %lld ms",
      keyTook, built, ticksWhileBuilt, copying.elapsed(), heartbeat.longestGap());
  QVERIFY(ticksWhileBuilt > 0);
  QCOMPARE(text.size(), qsizetype{kRows} * (kLine.size() + 1));
  QVERIFY(text.startsWith(kLine + "\n" + kLine + "\n"));
  QCOMPARE(text.count('\n'), qsizetype{kRows});
  QCOMPARE(text.count(kLine), qsizetype{kRows});
}

// A second Ctrl+C while a big copy is built: the stopped copy's end must not put its
// cut-short text over the second one's.
void ClipboardTest::aStoppedCopyLeavesTheNextOneOnTheClipboard() {
  brisolt::ResultsPane& pane = *shown_->form.Memo2;
  const QAbstractItemModel& model = *pane.model();
  const auto selectRows = [&](int rows) {
    pane.selectionModel()->select(QItemSelection(model.index(0, 0), model.index(rows - 1, 0)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  pane.setFocus();
  selectRows(400000);
  QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(pane.Copying());
  selectRows(3);
  QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
  QTest::qWait(500);
  bool ok = false;
  QCOMPARE(ReadClipboard("UTF8_STRING", &ok), kLine + "\n" + kLine + "\n" + kLine + "\n");
  QVERIFY(ok);
}

// 24 MB selected: the output file goes on the clipboard as a file and as its path, with a
// short message and no question.
void ClipboardTest::aSelectionOverTheBoundPutsTheOutputFileThere() {
  brisolt::ResultsPane& pane = *shown_->form.Memo2;
  pane.setFocus();
  QSignalSpy messages(&pane, &brisolt::ResultsPane::copyMessage);
  const Heartbeat heartbeat;
  QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(!pane.Copying());
  const QString output = directory_->path() + "/output.txt";
  QCOMPARE(messages.size(), 1);
  QCOMPARE(messages.front().front().toString(),
           "More than 16 MB selected: the output file " + output + " is on the clipboard instead");
  QVERIFY(!QApplication::activeModalWidget());
  bool ok = false;
  QCOMPARE(ReadClipboard("text/uri-list", &ok).trimmed(), QUrl::fromLocalFile(output).toEncoded());
  QVERIFY(ok);
  QCOMPARE(ReadClipboard("UTF8_STRING", &ok), output.toUtf8());
  QVERIFY(ok);
  QCOMPARE(ReadClipboard("x-special/gnome-copied-files", &ok),
           "copy\n" + QUrl::fromLocalFile(output).toEncoded());
  qInfo("Ctrl+A, Ctrl+C and three reads: the window's 10 ms timer ticked at most %lld ms apart",
        heartbeat.longestGap());
}

// The copy reads the window's results: the window waits for it before they go.
void ClipboardTest::aWindowClosedDuringACopyWaitsForIt() {
  brisolt::ResultsPane& pane = *shown_->form.Memo2;
  const QAbstractItemModel& model = *pane.model();
  pane.selectionModel()->select(QItemSelection(model.index(0, 0), model.index(399999, 0)),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  pane.setFocus();
  QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(pane.Copying());
  delete shown_;
  shown_ = nullptr;
}

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
