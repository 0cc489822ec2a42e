// The windows as a native Wayland client of weston (run by weston_session.sh, at several
// scale factors): they start, list, convert, widen on screen, take a dropped folder, copy to
// the clipboard (read back by wl-paste), open every dialog transient for the main window (as
// the protocol log shows), and live through clicks on every button of the title bar that Qt
// draws there, and a double click on it, keeping their designed sizes. Where the windows are
// on screen comes from weston's own scene graph; the clicks are real, through weston's X11
// back end. With BRISOLT_SCREENSHOTS=DIR it saves pictures of the windows there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>
#include <map>

#include "tests/ui/big_set.h"
#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/about_dialog.h"
#include "ui/folder_chooser.h"
#include "ui/progress_dialog.h"
#include "ui/results_pane.h"
#include "ui/start_up.h"

using brisolt::TForm1;
using brisolt::TForm2;

namespace {

// In the folder the test starts in; the tests work in folders of their own.
QString protocolLog;

// Qt 6.4's own title bar on Wayland (its "bradient" decoration), in the window's pixels:
// 3-pixel borders and a 30-pixel title bar around the window, buttons of 18 pixels 5 apart
// from 8 pixels off the right edge: close, maximise, minimise.
constexpr int kBorder = 3;
constexpr int kTitleBar = 30;
enum class TitleButton { kClose = 0, kMaximise = 1, kMinimise = 2 };

// Waits for condition as long as it takes: the test's time limit is CTest's.
template <class Condition>
void WaitUntil(Condition condition) {
  while (!condition()) QTest::qWait(20);
}

// Where weston shows this process's window titled title (its surface, title bar included, in
// weston's pixels), as its scene graph says; empty while it shows none.
QRect ViewOf(const QString& title) {
  QProcess debug;
  debug.start("weston-debug", {"scene-graph"});
  debug.waitForFinished(-1);
  const QString graph = QString::fromUtf8(debug.readAllStandardOutput());
  const QRegularExpression view(
      QString("role xdg_toplevel, PID %1, [^\\n]*top-level window '%2'[^\\n]*\\n\\s*position: "
              "\\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)")
          .arg(QCoreApplication::applicationPid())
          .arg(QRegularExpression::escape(title)));
  const QRegularExpressionMatch found = view.match(graph);
  if (!found.hasMatch()) return {};
  return QRect(QPoint(found.captured(1).toInt(), found.captured(2).toInt()),
               QPoint(found.captured(3).toInt() - 1, found.captured(4).toInt() - 1));
}

QRect OutputRect() {
  const QStringList size = qEnvironmentVariable("WESTON_OUTPUT").split('x');
  return QRect(0, 0, size.value(0).toInt(), size.value(1).toInt());
}

// The size weston shows window at: the window, its title bar and borders, in weston's pixels.
QSize ShownSize(const QWidget& window) {
  const qreal ratio = window.windowHandle()->devicePixelRatio();
  return QSize(qRound((window.width() + 2 * kBorder) * ratio),
               qRound((window.height() + kTitleBar + kBorder) * ratio));
}

bool ShownAtItsSize(const QWidget& window) {
  const QSize shown = ViewOf(window.windowTitle()).size();
  const QSize expected = ShownSize(window);
  return qAbs(shown.width() - expected.width()) <= 1 &&
         qAbs(shown.height() - expected.height()) <= 1;
}

// Clicks (count times) at a point of weston's output, through the X server it runs on.
void Click(QPoint at, int count = 1) {
  QProcess xdotool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", qEnvironmentVariable("WESTON_X_DISPLAY"));
  xdotool.setProcessEnvironment(environment);
  xdotool.start("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()),
                            "click", "--repeat", QString::number(count), "--delay", "80", "1"});
  xdotool.waitForFinished(-1);
  if (xdotool.exitCode() != 0) qFatal("xdotool failed");
}

QPoint ButtonCentre(const QWidget& window, TitleButton button) {
  const QRect view = ViewOf(window.windowTitle());
  const qreal ratio = window.windowHandle()->devicePixelRatio();
  const int surfaceWidth = window.width() + 2 * kBorder;
  const int right = surfaceWidth - 8 - static_cast<int>(button) * (18 + 5);
  return view.topLeft() + QPoint(qRound((right - 9) * ratio), qRound(kTitleBar / 2 * ratio));
}

// A point of the title bar between the icon and the buttons.
QPoint TitlePoint(const QWidget& window) {
  const QRect view = ViewOf(window.windowTitle());
  const qreal ratio = window.windowHandle()->devicePixelRatio();
  return view.topLeft() + QPoint(qRound(60 * ratio), qRound(kTitleBar / 2 * ratio));
}

// Input goes through weston in order: once the pointer, moved after the clicks, has reached
// control, weston has handled the clicks.
void PointAt(QWidget& control) {
  const QWidget& window = *control.window();
  const qreal ratio = window.windowHandle()->devicePixelRatio();
  const QPoint inWindow = control.mapTo(&window, control.rect().center());
  const QPoint at = ViewOf(window.windowTitle()).topLeft() +
                    QPoint(qRound((inWindow.x() + kBorder) * ratio),
                           qRound((inWindow.y() + kTitleBar) * ratio));
  // Weston may hold the pointer's enter back until it moves again after a click on the title
  // bar: it moves a pixel each time.
  for (int step = 0; !control.underMouse(); ++step) {
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", qEnvironmentVariable("WESTON_X_DISPLAY"));
    xdotool.setProcessEnvironment(environment);
    xdotool.start("xdotool", {"mousemove", QString::number(at.x() + step % 2),
                              QString::number(at.y())});
    xdotool.waitForFinished(-1);
    QTest::qWait(50);
  }
}

// A click on the maximise button: the window passes through the maximised state the
// compositor gives, and comes back to its own size.
void MaximiseAndBack(QWidget& window) {
  QSignalSpy states(window.windowHandle(), &QWindow::windowStateChanged);
  Click(ButtonCentre(window, TitleButton::kMaximise));
  WaitUntil([&] {
    return states.count() >= 2 && states.last().first().value<Qt::WindowState>() ==
                                       Qt::WindowNoState;
  });
  QCOMPARE(states.first().first().value<Qt::WindowState>(), Qt::WindowMaximized);
  WaitUntil([&] { return ShownAtItsSize(window); });
}

// Qt's title bar answers a double click with a maximise, which the window answers as it
// answers the button; the clicks are handled by the time the pointer has reached control.
void DoubleClickTitle(QWidget& window, QWidget& control) {
  const QSize before = window.size();
  QSignalSpy states(window.windowHandle(), &QWindow::windowStateChanged);
  Click(TitlePoint(window), 2);
  PointAt(control);
  if (!states.isEmpty()) {
    WaitUntil([&] {
      return states.last().first().value<Qt::WindowState>() == Qt::WindowNoState &&
             window.size() == before;
    });
  }
  QCOMPARE(window.size(), before);
  WaitUntil([&] { return ShownAtItsSize(window); });
  QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowNoState);
}

// Every xdg_toplevel's title and the title of the one it was made transient for, as this
// process's protocol log says.
std::map<QString, QString> TransientParents() {
  QFile log(protocolLog);
  if (!log.open(QIODevice::ReadOnly)) qFatal("no protocol log");
  std::map<int, QString> titles;
  std::map<int, int> parents;
  std::map<QString, QString> result;
  const QRegularExpression created("new id xdg_toplevel@(\\d+)");
  const QRegularExpression title("-> xdg_toplevel@(\\d+)\\.set_title\\(\"(.*)\"\\)");
  const QRegularExpression parent("-> xdg_toplevel@(\\d+)\\.set_parent\\(xdg_toplevel@(\\d+)\\)");
  while (!log.atEnd()) {
    const QString line = QString::fromUtf8(log.readLine());
    if (const auto m = created.match(line); m.hasMatch()) {
      titles.erase(m.captured(1).toInt());
      parents.erase(m.captured(1).toInt());
    } else if (const auto t = title.match(line); t.hasMatch()) {
      titles[t.captured(1).toInt()] = t.captured(2);
    } else if (const auto p = parent.match(line); p.hasMatch()) {
      parents[p.captured(1).toInt()] = p.captured(2).toInt();
    }
    for (const auto& [child, of] : parents) {
      if (titles.count(child) && titles.count(of)) result[titles[child]] = titles[of];
    }
  }
  return result;
}

void SaveScreenshot(const QRect& area, const QString& name) {
  const QString directory = qEnvironmentVariable("BRISOLT_SCREENSHOTS");
  if (directory.isEmpty()) return;
  QTest::qWait(300);  // weston draws the last frame
  QProcess import;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", qEnvironmentVariable("WESTON_X_DISPLAY"));
  import.setProcessEnvironment(environment);
  import.start("import", {"-window", "root", "-crop",
                          QString("%1x%2+%3+%4")
                              .arg(area.width())
                              .arg(area.height())
                              .arg(area.x())
                              .arg(area.y()),
                          QDir(directory).filePath(name)});
  import.waitForFinished(-1);
}

void CopyExamples(const ScratchDirectory& directory) {
  for (const QString& name : QDir(EXAMPLES_DIR).entryList({"*.aqd"}, QDir::Files)) {
    QFile file(QDir(EXAMPLES_DIR).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read the examples");
    directory.Write(name, file.readAll());
  }
}

// The main window as the program starts it, shown and narrowed by its layout rule.
std::unique_ptr<TForm1> StartedForm(RecordingShell& shell, brisolt::ErrorBox& errorBox) {
  auto form = brisolt::StartBrisolt(shell, errorBox);
  WaitUntil([&] { return form->centralWidget()->width() == 312 && ShownAtItsSize(*form); });
  return form;
}

bool Scale1(const QWidget& window) { return window.windowHandle()->devicePixelRatio() == 1.0; }

}  // namespace

class WaylandTest : public QObject {
  Q_OBJECT

 private slots:
  void startsListsConvertsAndWidensOnScreen();
  void takesADroppedFolder();
  void copiesToTheClipboard();
  void dialogsAreTransientForTheMainWindow();
  void titleBarOfTheMainWindow_data();
  void titleBarOfTheMainWindow();
  void titleBarOfTheAboutDialog();
  void minimiseButton();
  void closeButton();
};

void WaylandTest::startsListsConvertsAndWidensOnScreen() {
  QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
  ScratchDirectory directory;
  CopyExamples(directory);
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  QTest::mouseClick(form->Button3, Qt::LeftButton);
  QCOMPARE(form->ListBox1->count(), 4);
  ClickConvert(*form);
  QVERIFY(errorBox.shown.empty());

  ScratchDirectory converted;
  CopyExamples(converted);
  QProcess::execute(BRISOLT_CONVERT, {converted.path()});
  QVERIFY(!converted.Read("output.txt").isEmpty());
  QCOMPARE(directory.Read("output.txt"), converted.Read("output.txt"));

  const QRect narrow = ViewOf(form->windowTitle());
  QVERIFY(OutputRect().contains(narrow));
  if (Scale1(*form)) SaveScreenshot(narrow, "weston-narrow.png");
  QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
  WaitUntil([&] { return form->centralWidget()->width() == 687 && ShownAtItsSize(*form); });
  const QRect wide = ViewOf(form->windowTitle());
  QVERIFY2(OutputRect().contains(wide), "Show results widened the window off the screen");
  QCOMPARE(wide.topLeft(), narrow.topLeft());
  if (Scale1(*form)) SaveScreenshot(wide, "weston-wide.png");
  QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
  WaitUntil([&] { return form->centralWidget()->width() == 312 && ShownAtItsSize(*form); });
  QCOMPARE(ViewOf(form->windowTitle()), narrow);
}

void WaylandTest::takesADroppedFolder() {
  ScratchDirectory start;
  ScratchDirectory other;
  CopyExamples(other);
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(other.path())});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &drop);
  QCOMPARE(QDir::currentPath(), other.path());
  QCOMPARE(form->ListBox1->count(), 4);
  QVERIFY(form->Button1->isEnabled());
}

void WaylandTest::copiesToTheClipboard() {
  ScratchDirectory directory;
  CopyExamples(directory);
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  QTest::mouseClick(form->Button3, Qt::LeftButton);
  ClickConvert(*form);
  QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
  WaitUntil([&] { return form->Memo2->isVisible(); });
  form->Memo2->setFocus();
  QTest::keyClick(form->Memo2, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form->Memo2, Qt::Key_C, Qt::ControlModifier);
  WaitUntil([&] { return !form->Memo2->Copying(); });
  const QByteArray expected = directory.Read("output.txt");
  QByteArray pasted;
  // The compositor hands the selection over once the window has offered it.
  WaitUntil([&] {
    QProcess paste;
    paste.start("wl-paste", {"--no-newline"});
    // The window writes what wl-paste reads: its event loop goes on meanwhile.
    WaitUntil([&] { return paste.state() == QProcess::NotRunning; });
    pasted = paste.readAllStandardOutput();
    return paste.exitCode() == 0 && !pasted.isEmpty();
  });
  QCOMPARE(pasted.replace("\r\n", "\n").trimmed(), QByteArray(expected).replace("\r\n", "\n").trimmed());
}

void WaylandTest::dialogsAreTransientForTheMainWindow() {
  ScratchDirectory directory;
  RecordingShell shell;
  brisolt::MessageErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  const QString main = form->windowTitle();

  // Each modal window shows on the output; then it closes.
  const auto onOutput = [](QWidget* modal) {
    WaitUntil([&] { return !ViewOf(modal->windowTitle()).isEmpty(); });
    return OutputRect().contains(ViewOf(modal->windowTitle()));
  };
  bool aboutOnOutput = false;
  WhenModalShown([&](QWidget* modal) {
    aboutOnOutput = onOutput(modal);
    if (Scale1(*modal)) SaveScreenshot(ViewOf(modal->windowTitle()), "weston-about.png");
    modal->close();
  });
  form->About1->trigger();
  QVERIFY(aboutOnOutput);

  // Show files in a folder without ".aqd" files: the error box.
  QString boxTitle;
  WhenModalShown([&](QWidget* modal) {
    boxTitle = modal->windowTitle();
    onOutput(modal);
    qobject_cast<QMessageBox*>(modal)->accept();
  });
  QTest::mouseClick(form->Button3, Qt::LeftButton);
  QCOMPARE(boxTitle, QString("Brisolt"));

  QString chooserTitle;
  WhenModalShown([&](QWidget* modal) {
    chooserTitle = modal->windowTitle();
    onOutput(modal);
    qobject_cast<QDialog*>(modal)->reject();
  });
  form->chooseFolderAction->trigger();
  QVERIFY(!chooserTitle.isEmpty());

  // The run writes into a named pipe that the test reads only once it has seen the dialog.
  WriteBigSet(directory.path(), 1);
  const QByteArray gate = QFile::encodeName(QDir(directory.path()).filePath("gate.fifo"));
  QCOMPARE(::mkfifo(gate.constData(), 0600), 0);
  const int reader = ::open(gate.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  QVERIFY(reader >= 0);
  form->SetProgressDialogDelay(0);
  QTest::mouseClick(form->Button3, Qt::LeftButton);
  form->Edit1->setText("gate.fifo");
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  WaitUntil([&] { return form->progressDialog() && form->progressDialog()->isVisible(); });
  WaitUntil([&] { return !ViewOf(form->progressDialog()->windowTitle()).isEmpty(); });
  QVERIFY(OutputRect().contains(ViewOf(form->progressDialog()->windowTitle())));
  QTest::mouseClick(form->progressDialog()->cancelButton, Qt::LeftButton);
  char drained[65536];
  WaitUntil([&] {
    while (::read(reader, drained, sizeof drained) > 0) {
    }
    return !form->Converting();
  });
  ::close(reader);

  const std::map<QString, QString> parents = TransientParents();
  for (const QString& dialog : {QString("About Brisolt"), QString("Brisolt"), chooserTitle}) {
    QVERIFY2(parents.count(dialog), qPrintable(dialog + " was made transient for no window"));
    QCOMPARE(parents.at(dialog), main);
  }
}

void WaylandTest::titleBarOfTheMainWindow_data() {
  QTest::addColumn<bool>("wide");
  QTest::newRow("narrow") << false;
  QTest::newRow("with results") << true;
}

void WaylandTest::titleBarOfTheMainWindow() {
  QFETCH(bool, wide);
  ScratchDirectory directory;
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  if (wide) {
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
    WaitUntil([&] { return form->centralWidget()->width() == 687 && ShownAtItsSize(*form); });
  }
  const QSize client = form->centralWidget()->size();
  MaximiseAndBack(*form);
  QCOMPARE(form->centralWidget()->size(), client);
  DoubleClickTitle(*form, *form->Button3);
  QCOMPARE(form->centralWidget()->size(), client);
  // The layout rule still holds.
  QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
  WaitUntil([&] {
    return form->centralWidget()->width() == (wide ? 312 : 687) && ShownAtItsSize(*form);
  });
}

void WaylandTest::titleBarOfTheAboutDialog() {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  bool closedByItsButton = false;
  WhenModalShown([&](QWidget* modal) {
    auto* dialog = qobject_cast<TForm2*>(modal);
    const auto closeAnyway = qScopeGuard([dialog] { dialog->close(); });
    WaitUntil([&] { return ShownAtItsSize(*dialog); });
    const QSize designed = dialog->size();
    QCOMPARE(designed, QSize(299, 101));
    Click(ButtonCentre(*dialog, TitleButton::kClose));
    WaitUntil([&] { return !dialog->isVisible(); });
    closedByItsButton = true;
  });
  form->About1->trigger();
  QVERIFY(closedByItsButton);
}

// Weston keeps no way back from minimised for a window: the last click on a window.
void WaylandTest::minimiseButton() {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  const QSize designed = form->size();
  QSignalSpy states(form->windowHandle(), &QWindow::windowStateChanged);
  Click(ButtonCentre(*form, TitleButton::kMinimise));
  WaitUntil([&] { return states.count() >= 1; });
  QCOMPARE(states.first().first().value<Qt::WindowState>(), Qt::WindowMinimized);
  QCOMPARE(form->size(), designed);
  QTest::mouseClick(form->Button3, Qt::LeftButton);  // still at work
}

void WaylandTest::closeButton() {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  Click(ButtonCentre(*form, TitleButton::kClose));
  WaitUntil([&] { return !form->isVisible(); });
}

// The protocol log (WAYLAND_DEBUG, on standard error) goes to a file of its own.
int main(int argc, char** argv) {
  protocolLog = QDir::current().absoluteFilePath(
      "wayland_protocol_at_scale_" + qEnvironmentVariable("QT_SCALE_FACTOR", "1") + ".log");
  const int log = ::open(QFile::encodeName(protocolLog).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0 || ::dup2(log, STDERR_FILENO) < 0) return 2;
  ::close(log);
  qputenv("WAYLAND_DEBUG", "client");
  QApplication application(argc, argv);
  WaylandTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "wayland_test.moc"
