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
#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/main_window.h"
#include "ui/progress_dialog.h"
#include "ui/results_pane.h"

using brisolt::TForm1;

namespace {

constexpr int kFiles = 60;  // 252 MB

QStringList Entries(const ScratchDirectory& directory) {
  return QDir(directory.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class LongRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cancel();
  void closingTheWindowCancelsThenCloses();
  void aWaitIsShownWhileItLasts();

 private:
  ScratchDirectory* directory_ = nullptr;
  QStringList entries_;
};

void LongRunTest::initTestCase() {
  directory_ = new ScratchDirectory;
  WriteBigSet(directory_->path(), kFiles);
}

void LongRunTest::cleanupTestCase() { delete directory_; }

void LongRunTest::init() {
  directory_->Write("output.txt", "earlier\r\n");
  entries_ = Entries(*directory_);
}

void LongRunTest::cancel() {
  ShownForm shown;
  TForm1& form = shown.form;
  form.SetProgressDialogDelay(0);  // at the first progress tick: the run is long enough
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  QTest::mouseClick(form.Button1, Qt::LeftButton);

  QVERIFY(form.Converting());
  QVERIFY(QApplication::overrideCursor());
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // The window takes no other input meanwhile.
  QTest::keyClicks(form.Edit1, "x");
  QCOMPARE(form.Edit1->text(), QString("output.txt"));
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QVERIFY(!form.CheckBox1->isChecked());

  QTRY_VERIFY(form.progressDialog() && form.progressDialog()->isVisible());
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

  QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
  QTRY_VERIFY(!form.Converting());
  QVERIFY(!form.progressDialog());
  QVERIFY(!QApplication::overrideCursor());
  QCOMPARE(shown.errorBox.shown.size(), std::size_t{1});
  QCOMPARE(shown.errorBox.shown.front().text, QString("Conversion cancelled."));
  QCOMPARE(shown.errorBox.shown.front().owner, &form);
  QCOMPARE(directory_->Read("output.txt"), QByteArray("earlier\r\n"));
  QCOMPARE(Entries(*directory_), entries_);
  // The views hold what the run had put in them, and the window is usable again.
  QCOMPARE(static_cast<std::size_t>(form.Memo2->model()->rowCount()), form.views().results.size());
  QVERIFY(form.views().results.size() < std::size_t{kFiles} * 65000);
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QVERIFY(form.CheckBox1->isChecked());
}

void LongRunTest::closingTheWindowCancelsThenCloses() {
  ShownForm shown;
  TForm1& form = shown.form;
  form.SetProgressDialogDelay(0);
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  QTRY_VERIFY(form.progressDialog() && form.progressDialog()->isVisible());

  QVERIFY(!form.close());  // not yet: the run stops first
  QVERIFY(form.isVisible());
  QTRY_VERIFY(!form.isVisible());
  QVERIFY(!form.Converting());
  QVERIFY(shown.errorBox.shown.empty());
  QCOMPARE(directory_->Read("output.txt"), QByteArray("earlier\r\n"));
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
  dialog.Show(progress);
  QCOMPARE(dialog.fileLabel->text(),
           QString("Waiting for another run to finish writing the output"));
  QCOMPARE(dialog.countLabel->text(), QString("0 of 2 files, 0.0 of 3.0 MB"));
  progress.waiting.clear();
  progress.currentFile = "AB01.AQD";
  dialog.Show(progress);
  QCOMPARE(dialog.fileLabel->text(), QString("Reading AB01.AQD"));
}

QTEST_MAIN(LongRunTest)
#include "long_run_test.moc"
