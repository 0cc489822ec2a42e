// The windows under a real window manager whose title bar is over 30 pixels tall (run by
// openbox_session.sh, at several scale factors): every designed control lies wholly inside
// the visible client area. With BRISOLT_SCREENSHOTS=DIR it also saves the pictures of docs/.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QToolTip>
#include <QtTest>

#include "tests/ui/big_set.h"
#include "tests/ui/frame_extents.h"
#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/about_dialog.h"
#include "ui/clickable_label.h"
#include "ui/progress_dialog.h"
#include "ui/results_pane.h"
#include "ui/start_up.h"

using brisolt::TForm1;
using brisolt::TForm2;

namespace {

// Both frame tests poll with QTRY_VERIFY until the window manager announces a top frame extent at
// least this tall, so that the title bar is in place before anything is measured.
constexpr int kTallestTitleBar = 30;  // device pixels

// The part of window that shows its contents: inside the frame and on the screen.
QRect VisibleClientArea(const QWidget& window) {
  // geometry() is the client area in global coordinates, without the frame; cutting it down to the
  // screen means that a control pushed off the screen edge counts as not visible.
  return window.geometry().intersected(window.screen()->geometry());
}

// The widget's own rectangle in global coordinates, so that it can be compared with
// VisibleClientArea, which is also global.
QRect GlobalRect(const QWidget& widget) {
  return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// Waits until the window manager has stopped moving and sizing window.
void WaitUntilSettled(const QWidget& window) {
  // A null rectangle never equals a real geometry, so the first pass always runs; the loop ends
  // once two samples 150 ms apart match, or after about 5 s, and it does not fail when time runs
  // out.
  QRect before;
  for (int wait = 0; wait < 5000 && window.geometry() != before; wait += 150) {
    before = window.geometry();
    QTest::qWait(150);
  }
}

// The failure message: the control's global rectangle followed by the visible area that does not
// contain it.
QString Describe(const QString& name, QRect rect, QRect visible) {
  return QString("%1 at %2,%3 %4x%5 is cut by %6,%7 %8x%9")
      .arg(name)
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height())
      .arg(visible.x())
      .arg(visible.y())
      .arg(visible.width())
      .arg(visible.height());
}

// Does nothing unless BRISOLT_SCREENSHOTS names a directory; a failed save stops the whole test
// run through qFatal.
void SaveScreenshot(const QWidget& window, const QString& name) {
  const QString directory = qEnvironmentVariable("BRISOLT_SCREENSHOTS");
  if (directory.isEmpty()) return;
  QApplication::processEvents();
  QTest::qWait(300);  // the window manager draws its frame
  // The client geometry is widened by the frame extents so that the picture includes the title bar
  // and borders; while the extents are still null, only the client area is taken.
  const QRect frame = window.geometry().marginsAdded(FrameExtents(window));
  // Window id 0 grabs from the whole screen, which is why the frame drawn by the window manager
  // appears in the picture.
  const QPixmap picture =
      window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (!picture.save(QDir(directory).filePath(name))) qFatal("cannot save %s", qPrintable(name));
}

}  // namespace

// QtTest runs each private slot as one test function, in the order they are declared.
class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowInsideItsFrame();
  void aboutDialogInsideItsFrame();
  void progressDialogScreenshot();
  void errorListToolTipScreenshot();
  void emptyFolderScreenshot();
};

void FrameTest::mainWindowInsideItsFrame() {
  ScratchDirectory directory;
  // Every example .aqd file is copied into the scratch directory, so the window lists and converts
  // a real set of files.
  for (const QString& name : QDir(EXAMPLES_DIR).entryList({"*.aqd"}, QDir::Files)) {
    QFile file(QDir(EXAMPLES_DIR).filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    directory.Write(name, file.readAll());
  }
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto started = brisolt::StartBrisolt(shell, errorBox);
  TForm1& form = *started;
  // The window must be exposed and active before its frame extents and WM_CLASS are asked for.
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // The window manager has framed the window with a tall title bar.
  QTRY_VERIFY(FrameExtents(form).top() >= kTallestTitleBar);
  // Docks tie the window to its launcher by the class the desktop file names.
  QFile desktopFile(DESKTOP_FILE);
  QVERIFY(desktopFile.open(QIODevice::ReadOnly));
  // The class named after StartupWMClass= in the desktop file; captured(1) is empty if that line
  // is missing.
  const QString wmClass = QRegularExpression("\\nStartupWMClass=([^\\n]*)\\n")
                              .match(QString::fromUtf8(desktopFile.readAll()))
                              .captured(1);
  QProcess xprop;
  xprop.start("xprop", {"-id", QString::number(form.winId()), "WM_CLASS"});
  QVERIFY(xprop.waitForFinished());
  // xprop prints the instance and class as two quoted strings separated by ", "; section(", ", 1)
  // keeps the second one, quotes included, so it is compared with the desktop value wrapped in
  // quotes.
  QCOMPARE(QString::fromUtf8(xprop.readAllStandardOutput()).section(", ", 1).trimmed(),
           '"' + wmClass + '"');

  QTest::mouseClick(form.Button3, Qt::LeftButton);
  ClickConvert(form);
  QVERIFY(errorBox.shown.empty());

  // Narrow, then wide, then narrow again, so the return from the wide layout is checked too; the
  // box is clicked only when its state differs from the wanted one.
  for (const bool wide : {false, true, false}) {
    if (form.CheckBox1->isChecked() != wide) QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    // Waits for the designed client size, and the check after WaitUntilSettled shows that the
    // window manager did not resize the window afterwards.
    QTRY_COMPARE(form.centralWidget()->size(), wide ? QSize(687, 283) : QSize(312, 283));
    WaitUntilSettled(form);
    QCOMPARE(form.centralWidget()->size(), wide ? QSize(687, 283) : QSize(312, 283));
    const QRect visible = VisibleClientArea(form);
    // The first global row below the menu bar; a control starting higher would be hidden under the
    // menu.
    const int belowMenu = GlobalRect(*form.menuBar()).bottom() + 1;
    QList<QWidget*> controls = {form.Button2, form.ListBox1, form.Memo3};
    // These two are checked only in the wide layout.
    if (wide) controls << form.Memo2 << form.Image1;
    for (QWidget* control : controls) {
      const QRect rect = GlobalRect(*control);
      QVERIFY2(visible.contains(rect) && rect.top() >= belowMenu,
               qPrintable(Describe(control->objectName(), rect, visible)));
    }
    // Pictures are saved only from the run at scale factor 1, so runs at other scale factors do
    // not write over them.
    if (form.devicePixelRatioF() == 1.0) SaveScreenshot(form, wide ? "wide.png" : "narrow.png");
  }
}

void FrameTest::aboutDialogInsideItsFrame() {
  ShownForm shown;
  WhenModalShown([&](QWidget* modal) {
    const auto closeDialog = qScopeGuard([modal] { modal->close(); });
    auto* dialog = qobject_cast<TForm2*>(modal);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_VERIFY(FrameExtents(*dialog).top() >= kTallestTitleBar);
    WaitUntilSettled(*dialog);
    const QRect visible = VisibleClientArea(*dialog);
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
      const QRect rect = GlobalRect(*control);
      QVERIFY2(visible.contains(rect), qPrintable(Describe(control->objectName(), rect, visible)));
      if (auto* label = qobject_cast<QLabel*>(control)) {
        // A label smaller than its size hint would clip its text, even while lying inside the
        // visible area.
        QVERIFY2(label->width() >= label->sizeHint().width() &&
                     label->height() >= label->sizeHint().height(),
                 qPrintable(control->objectName() + "'s text is cut"));
      }
    }
    if (dialog->devicePixelRatioF() == 1.0) SaveScreenshot(*dialog, "about.png");
  });
  shown.form.About1->trigger();
  // A failing QVERIFY inside the lambda only leaves the lambda; this check carries the failure
  // into the test function.
  QVERIFY(!QTest::currentTestFailed());
}

// Only for the pictures: the dialog of a long run over the main window. The run writes into
// a named pipe, read until a quarter is done and then only once the picture is taken, so
// that the run holds still meanwhile.
void FrameTest::progressDialogScreenshot() {
  if (qEnvironmentVariableIsEmpty("BRISOLT_SCREENSHOTS")) QSKIP("no screenshots asked for");
  ScratchDirectory directory;
  WriteBigSet(directory.path(), 150);
  const QByteArray gate = QFile::encodeName(QDir(directory.path()).filePath("output.txt"));
  QCOMPARE(::mkfifo(gate.constData(), 0600), 0);
  // O_NONBLOCK lets the read end open before the run has opened the pipe for writing, and it makes
  // the drain loops return instead of blocking once the pipe is empty.
  const int reader = ::open(gate.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  QVERIFY(reader >= 0);
  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  QTRY_VERIFY(form.progressDialog() && form.progressDialog()->isVisible());
  char drained[65536];
  const QProgressBar& bar = *form.progressDialog()->bar;
  // Drains until a quarter of the bar's range is done, for example a value of 250 when the range
  // is 0 to 1000; after that the pipe fills up and the run's writes block.
  while (bar.value() - bar.minimum() < (bar.maximum() - bar.minimum()) / 4) {
    while (::read(reader, drained, sizeof drained) > 0) {
    }
    QTest::qWait(20);
  }
  QTest::qWait(300);
  // The union of both framed rectangles, so a single picture holds the main window and the dialog
  // above it.
  const QRect both = form.geometry()
                         .marginsAdded(FrameExtents(form))
                         .united(form.progressDialog()->geometry().marginsAdded(
                             FrameExtents(*form.progressDialog())));
  const QPixmap picture =
      form.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
  QVERIFY(picture.save(QDir(qEnvironmentVariable("BRISOLT_SCREENSHOTS")).filePath("progress.png")));
  QTest::mouseClick(form.progressDialog()->cancelButton, Qt::LeftButton);
  // After Cancel the pipe is drained again; otherwise the run could stay blocked on a full pipe
  // and never stop converting.
  while (form.Converting()) {
    while (::read(reader, drained, sizeof drained) > 0) {
    }
    QTest::qWait(20);
  }
  ::close(reader);
}

// Only for the pictures: the reason a file failed, under the pointer on the error list.
void FrameTest::errorListToolTipScreenshot() {
  if (qEnvironmentVariableIsEmpty("BRISOLT_SCREENSHOTS")) QSKIP("no screenshots asked for");
  ScratchDirectory directory;
  // One file with a full line of ten fields and one with only four, so that the error list has an
  // entry to point at.
  directory.Write("ab01.aqd",
                  "\"ab\",1001,Oslo,\"Sensor A\",2026-03-01,08:00,12.5,13.1,12.9,N/A\r\n");
  directory.Write("XY03.aqd", "\"zz\",1001,Oslo,\"Sensor A\"\r\n");
  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  ClickConvert(form);
  // A point 20 pixels in, at the height of the error list's first line, taken from the cursor at
  // the start of the document.
  const QPoint line(20, form.Memo3->cursorRect(QTextCursor(form.Memo3->document())).center().y());
  QTest::mouseMove(form.Memo3->viewport(), line);
  // The tooltip event is sent directly, so the test does not wait for the hover delay.
  QHelpEvent help(QEvent::ToolTip, line, form.Memo3->viewport()->mapToGlobal(line));
  QApplication::sendEvent(form.Memo3->viewport(), &help);
  QTRY_VERIFY(QToolTip::isVisible());
  QTest::qWait(300);
  const QRect frame = form.geometry().marginsAdded(FrameExtents(form));
  const QPixmap picture =
      form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height() + 40);
  QVERIFY(picture.save(
      QDir(qEnvironmentVariable("BRISOLT_SCREENSHOTS")).filePath("error-tooltip.png")));
}

// Only for the pictures: started in a folder without ".aqd" files, the hint in the file list,
// then the box of Show files over the main window.
void FrameTest::emptyFolderScreenshot() {
  if (qEnvironmentVariableIsEmpty("BRISOLT_SCREENSHOTS")) QSKIP("no screenshots asked for");
  ScratchDirectory directory;
  RecordingShell shell;
  brisolt::MessageErrorBox errorBox;
  // The window is built directly with a real message box and started in an empty scratch
  // directory, so Show files finds no .aqd files.
  TForm1 form(shell, errorBox);
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  WaitUntilSettled(form);
  SaveScreenshot(form, "empty-folder.png");
  bool saved = false;
  WhenModalShown([&](QWidget* modal) {
    const auto closeBox = qScopeGuard([modal] { qobject_cast<QDialog*>(modal)->accept(); });
    QVERIFY(QTest::qWaitForWindowActive(modal));
    WaitUntilSettled(*modal);
    QTest::qWait(300);
    const QRect both = form.geometry()
                           .marginsAdded(FrameExtents(form))
                           .united(modal->geometry().marginsAdded(FrameExtents(*modal)));
    const QPixmap picture =
        form.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
    saved = picture.save(
        QDir(qEnvironmentVariable("BRISOLT_SCREENSHOTS")).filePath("no-files-box.png"));
  });
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  // saved is set only inside the callback, so false here also means the box never appeared.
  QVERIFY(saved);
}

// Creates the application object and runs every FrameTest slot.
QTEST_MAIN(FrameTest)
#include "frame_test.moc"
