// A long Convert in the window: busy at once, no other input, a progress dialog, Cancel,
// and closing the window during the run.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "tests/ui/big_set.h"
#include "tests/ui/fuse_folder.h"
#include "tests/ui/recorders.h"
#include "ui/main_window.h"
#include "ui/progress_dialog.h"
#include "ui/results_pane.h"

using brisolt::TForm1;

namespace {

constexpr int kFiles = 60;  // 252 MB
// Every run is held in its 31st file until the test has done what it does mid-run.
constexpr char kHeldFile[] = "AB030.AQD";
// What the test waits for comes however slow the machine is; ctest's timeout is the limit.
constexpr int kAsLongAsItTakes = 24 * 3600 * 1000;

#define SKIP_WITHOUT_HOLD()                                                   \
  if (!directory_->mounted())                                                 \
  QSKIP("needs a FUSE mount (root and /dev/fuse) to hold the run mid-way")

QStringList Entries(const FuseFolder& directory) {
  return QDir(directory.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void WriteIn(const FuseFolder& directory, const QString& name, const QByteArray& bytes) {
  QFile file(QDir(directory.path()).filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("write");
}

QByteArray ReadIn(const FuseFolder& directory, const QString& name) {
  QFile file(QDir(directory.path()).filePath(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class LongRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cancel_data();
  void cancel();
  void closingTheWindowCancelsThenCloses();
  void aWaitIsShownWhileItLasts();
  void readingThenSaving();

 private:
  FuseFolder* directory_ = nullptr;
  QString previousDirectory_;
  QStringList entries_;
};

void LongRunTest::initTestCase() {
  directory_ = new FuseFolder(kHeldFile);
  WriteBigSet(directory_->path(), kFiles);
  // The window works in the folder it was started in.
  previousDirectory_ = QDir::currentPath();
  QDir::setCurrent(directory_->path());
}

void LongRunTest::cleanupTestCase() {
  QDir::setCurrent(previousDirectory_);
  delete directory_;
}

void LongRunTest::init() {
  WriteIn(*directory_, "output.txt", "earlier\r\n");
  entries_ = Entries(*directory_);
}

void LongRunTest::cancel_data() {
  QTest::addColumn<bool>("escape");  // else the Cancel button
  QTest::addColumn<bool>("earlierOutput");
  QTest::addColumn<QString>("status");
  QTest::newRow("Cancel, earlier output") << false << true << "Cancelled, old output kept";
  QTest::newRow("Escape, earlier output") << true << true << "Cancelled, old output kept";
  QTest::newRow("Cancel, no output yet") << false << false << "Cancelled, no output written";
}

void LongRunTest::cancel() {
  QFETCH(bool, escape);
  QFETCH(bool, earlierOutput);
  QFETCH(QString, status);
  SKIP_WITHOUT_HOLD();
  if (!earlierOutput) {
    QVERIFY(QFile::remove(QDir(directory_->path()).filePath("output.txt")));
    entries_ = Entries(*directory_);
  }
  ShownForm shown;
  TForm1& form = shown.form;
  form.SetProgressDialogDelay(0);  // at the first progress tick: the run is long enough
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  directory_->WaitUntilHeld();

  QVERIFY(form.Converting());
  QVERIFY(QApplication::overrideCursor());
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // The window takes no other input meanwhile.
  QTest::keyClicks(form.Edit1, "x");
  QCOMPARE(form.Edit1->text(), QString("output.txt"));
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QVERIFY(!form.CheckBox1->isChecked());

  QTRY_VERIFY_WITH_TIMEOUT(form.progressDialog() && form.progressDialog()->isVisible(),
                           kAsLongAsItTakes);
  brisolt::ProgressDialog* dialog = form.progressDialog();
  QCOMPARE(dialog->parentWidget(), &form);
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);  // still no input beside the dialog
  QVERIFY(!form.CheckBox1->isChecked());
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  // The run fills the window's own results meanwhile; the pane shows none of them.
  QCOMPARE(form.Memo2->model()->rowCount(), 0);
  QVERIFY2(
      QRegularExpression("^Reading AB0\\d\\d\\.AQD$").match(dialog->fileLabel->text()).hasMatch(),
      qPrintable(dialog->fileLabel->text()));
  QVERIFY2(QRegularExpression("^\\d+ of 60 files, \\d+\\.\\d of 251\\.7 MB$")
               .match(dialog->countLabel->text())
               .hasMatch(),
           qPrintable(dialog->countLabel->text()));
  QCOMPARE(dialog->cancelButton->text(), QString("Cancel"));
  // The rate and the time left, once the run has read something.
  QTRY_VERIFY2_WITH_TIMEOUT(QRegularExpression("^\\d+\\.\\d MB/s, \\d+ s left$")
                                .match(dialog->rateLabel->text())
                                .hasMatch(),
                            qPrintable(dialog->rateLabel->text()), kAsLongAsItTakes);

  if (escape) {
    QTest::keyClick(dialog, Qt::Key_Escape);
  } else {
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
  }
  directory_->Release();
  QTRY_VERIFY_WITH_TIMEOUT(!form.Converting(), kAsLongAsItTakes);
  QVERIFY(!form.progressDialog());
  QVERIFY(!QApplication::overrideCursor());
  // A cancel asked for is no error: the status says what became of the output.
  QVERIFY(shown.errorBox.shown.empty());
  QCOMPARE(form.Label1->text(), status);
  QCOMPARE(ReadIn(*directory_, "output.txt"), QByteArray(earlierOutput ? "earlier\r\n" : ""));
  QCOMPARE(Entries(*directory_), entries_);
  // The views hold what the run had put in them, and the window is usable again.
  QCOMPARE(static_cast<std::size_t>(form.Memo2->model()->rowCount()), form.views().results.size());
  // Held in its 31st file, the run cannot have come further.
  QVERIFY(form.views().results.size() <= std::size_t{31} * 65000);
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QVERIFY(form.CheckBox1->isChecked());
}

void LongRunTest::closingTheWindowCancelsThenCloses() {
  SKIP_WITHOUT_HOLD();
  ShownForm shown;
  TForm1& form = shown.form;
  form.SetProgressDialogDelay(0);
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  directory_->WaitUntilHeld();
  QTRY_VERIFY_WITH_TIMEOUT(form.progressDialog() && form.progressDialog()->isVisible(),
                           kAsLongAsItTakes);

  QVERIFY(!form.close());  // not yet: the run stops first
  QVERIFY(form.isVisible());
  directory_->Release();
  QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kAsLongAsItTakes);
  QVERIFY(!form.Converting());
  QVERIFY(shown.errorBox.shown.empty());
  QCOMPARE(ReadIn(*directory_, "output.txt"), QByteArray("earlier\r\n"));
  QCOMPARE(Entries(*directory_), entries_);
}

// A run that waits for another run's turn at the output says so in the dialog, and once its
// turn has come, reads on.
void LongRunTest::aWaitIsShownWhileItLasts() {
  brisolt::ProgressDialog dialog(nullptr);
  brisolt::ConvertProgress progress;
  progress.filesTotal = 2;
  progress.bytesTotal = 3000000;
  progress.waiting = "Waiting for another run to finish writing the output";
  dialog.Show(progress, 0);
  QCOMPARE(dialog.fileLabel->text(),
           QString("Waiting for another run to finish writing the output"));
  QCOMPARE(dialog.countLabel->text(), QString("0 of 2 files, 0.0 of 3.0 MB"));
  progress.waiting.clear();
  progress.currentFile = "AB01.AQD";
  dialog.Show(progress, 0);
  QCOMPARE(dialog.fileLabel->text(), QString("Reading AB01.AQD"));
}

// The phases after the wait: reading with the rate the converter's progress line gives, the
// name on disk where it is not the one shown, then saving with the bar busy.
void LongRunTest::readingThenSaving() {
  brisolt::ProgressDialog dialog(nullptr);
  brisolt::ConvertProgress progress;
  progress.filesTotal = 2;
  progress.bytesTotal = 30000000;
  progress.bytesDone = 10000000;
  progress.currentFile = "AB01.AQD";
  progress.currentFileOnDisk = "ab01.aqd";
  dialog.Show(progress, 4);
  QCOMPARE(dialog.fileLabel->text(), QString("Reading AB01.AQD"));
  QCOMPARE(AsShown(dialog.fileLabel->toolTip()), QString("Name on disk: ab01.aqd"));
  QCOMPARE(dialog.rateLabel->text(), QString("2.5 MB/s, 8 s left"));
  QCOMPARE(dialog.bar->maximum(), 1000);
  progress.currentFileOnDisk = progress.currentFile;
  dialog.Show(progress, 4);
  QCOMPARE(dialog.fileLabel->toolTip(), QString());

  progress.filesDone = 2;
  progress.bytesDone = progress.bytesTotal;
  progress.saving = true;
  progress.currentFile = progress.currentFileOnDisk = "output.txt";
  dialog.Show(progress, 20);
  QCOMPARE(dialog.fileLabel->text(), QString("Saving output.txt\u2026"));
  QCOMPARE(dialog.countLabel->text(), QString("2 of 2 files, 30.0 of 30.0 MB"));
  QCOMPARE(dialog.bar->maximum(), 0);                                 // busy
  QCOMPARE(dialog.rateLabel->text(), QString("2.5 MB/s, 8 s left"));  // as the reading left it
}

QTEST_MAIN(LongRunTest)
#include "long_run_test.moc"
