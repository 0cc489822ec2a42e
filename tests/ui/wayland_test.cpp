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
#include <QElapsedTimer>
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
#include <cstdio>
#include <functional>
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

// Qt 6.4's own title bar on Wayland (its "bradient" decoration), in weston's pixels at any
// scale factor: 3-pixel borders and a 30-pixel title bar around the window, buttons of 18
// pixels 5 apart from 8 pixels off the right edge: close, maximise, minimise.
constexpr int kBorder = 3;
constexpr int kTitleBar = 30;
enum class TitleButton { kClose = 0, kMaximise = 1, kMinimise = 2 };

// Waits for condition as long as it takes: the test's time limit is CTest's. A wait that
// never ends says now and then what it waits for, so that a hang explains itself.
template <class Condition>
void WaitUntil(const char* what, Condition condition) {
  QElapsedTimer waited;
  waited.start();
  qint64 nextNote = 20000;
  while (!condition()) {
    QTest::qWait(20);
    if (waited.elapsed() >= nextNote) {
      std::printf("still waiting after %lld s: %s\n", waited.elapsed() / 1000, what);
      std::fflush(stdout);
      nextNote += 20000;
    }
  }
}

// Runs process to its end while this process goes on answering weston, which takes a client
// that leaves its pings unanswered for a hung one and keeps the pointer from its windows.
void RunToEnd(QProcess& process) {
  while (process.state() != QProcess::NotRunning) QTest::qWait(5);
}

// Where weston shows this process's window titled title (its surface, title bar included, in
// weston's pixels), as its scene graph says; empty while it shows none.
QRect ViewOf(const QString& title) {
  QProcess debug;
  debug.start("weston-debug", {"scene-graph"});
  RunToEnd(debug);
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

// A window's own pixels in weston's, which the title bar and borders are drawn in.
int Native(const QWidget& window, int pixels) {
  return qRound(pixels * window.windowHandle()->devicePixelRatio());
}

// The size weston shows window at: the window, its title bar and borders, in weston's pixels.
QSize ShownSize(const QWidget& window) {
  return QSize(Native(window, window.width()) + 2 * kBorder,
               Native(window, window.height()) + kTitleBar + kBorder);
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
  xdotool.start("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                            "--repeat", QString::number(count), "--delay", "80", "1"});
  RunToEnd(xdotool);
  if (xdotool.exitCode() != 0) qFatal("xdotool failed");
}

QPoint ButtonCentre(const QWidget& window, TitleButton button) {
  const QRect view = ViewOf(window.windowTitle());
  const int right = view.width() - 8 - static_cast<int>(button) * (18 + 5);
  return view.topLeft() + QPoint(right - 9, kTitleBar / 2);
}

// A point of the title bar between the icon and the buttons.
QPoint TitlePoint(const QWidget& window) {
  return ViewOf(window.windowTitle()).topLeft() + QPoint(60, kTitleBar / 2);
}

// Moves the pointer onto control and waits until it is there, or until done() holds.
void PointAt(
    QWidget& control, const std::function<bool()>& done = [] { return false; }) {
  // Weston may hold the pointer's enter back until it moves again after a click on the title
  // bar: it moves a pixel each time, to where the control is now.
  for (int step = 0; !control.underMouse() && !done(); ++step) {
    const QWidget& window = *control.window();
    const QPoint inWindow = control.mapTo(&window, control.rect().center());
    const QPoint at =
        ViewOf(window.windowTitle()).topLeft() +
        QPoint(Native(window, inWindow.x()) + kBorder, Native(window, inWindow.y()) + kTitleBar);
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", qEnvironmentVariable("WESTON_X_DISPLAY"));
    xdotool.setProcessEnvironment(environment);
    xdotool.start("xdotool",
                  {"mousemove", QString::number(at.x() + step % 2), QString::number(at.y())});
    RunToEnd(xdotool);
    QTest::qWait(50);
  }
}

// How many button presses and releases weston has sent this process, as its protocol log says.
int ButtonEvents() {
  QFile log(protocolLog);
  if (!log.open(QIODevice::ReadOnly)) qFatal("no protocol log");
  static const QRegularExpression button("wl_pointer@\\d+\\.button\\(");
  return static_cast<int>(QString::fromUtf8(log.readAll()).count(button));
}

// Clicks (count times) at where() on a title bar until weston has handed the clicks to this
// process: a window just shown may not take input yet, and weston drops them. Input goes
// through weston in order: once the pointer, moved on to control, has reached it, or done()
// holds, the clicks have been handed over or dropped. A press that starts a move hands what
// follows to weston's move instead, so one button event is enough.
void ClickTitleBar(const std::function<QPoint()>& where, QWidget& control,
                   const std::function<bool()>& done, int count = 1) {
  for (;;) {
    const int before = ButtonEvents();
    Click(where(), count);
    PointAt(control, done);
    if (done() || ButtonEvents() > before) return;
  }
}

// Whether the window has been in state since states began recording: the state may go again
// with the compositor's next configure.
bool PassedThrough(const QSignalSpy& states, Qt::WindowState state) {
  for (const QList<QVariant>& recorded : states) {
    if (recorded.first().value<Qt::WindowState>() == state) return true;
  }
  return false;
}

// A click on the maximise button: the window passes through the maximised state the
// compositor gives, and comes back to its own size. The states are set at once, by the click
// and by a configure the compositor sent before it; the window has been maximised once it
// has had the compositor's size.
void MaximiseAndBack(QWidget& window, QWidget& control) {
  const QSize before = window.size();
  QSignalSpy states(window.windowHandle(), &QWindow::windowStateChanged);
  QSignalSpy widths(window.windowHandle(), &QWindow::widthChanged);
  ClickTitleBar([&] { return ButtonCentre(window, TitleButton::kMaximise); }, control,
                [&] { return PassedThrough(states, Qt::WindowMaximized); });
  WaitUntil("the compositor's maximise", [&] { return !widths.isEmpty(); });
  WaitUntil("the window at its size again after the maximise", [&] {
    return window.windowHandle()->windowStates() == Qt::WindowNoState && window.size() == before &&
           ShownAtItsSize(window);
  });
}

// Qt 6.4's title bar takes each click of a double click for the start of a move; should it
// maximise, the window answers as it answers the button.
void DoubleClickTitle(QWidget& window, QWidget& control) {
  const QSize before = window.size();
  QSignalSpy states(window.windowHandle(), &QWindow::windowStateChanged);
  ClickTitleBar([&] { return TitlePoint(window); }, control, [] { return false; }, 2);
  if (!states.isEmpty()) {
    WaitUntil("the double click's maximise answered", [&] {
      return states.last().first().value<Qt::WindowState>() == Qt::WindowNoState &&
             window.size() == before;
    });
  }
  QCOMPARE(window.size(), before);
  WaitUntil("the window at its size after the double click",
            [&] { return ShownAtItsSize(window); });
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
  import.start(
      "import",
      {"-window", "root", "-crop",
       QString("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
       QDir(directory).filePath(name)});
  RunToEnd(import);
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
  WaitUntil("the narrow main window at its size",
            [&] { return form->centralWidget()->width() == 312 && ShownAtItsSize(*form); });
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
  WaitUntil("the wide window at its size",
            [&] { return form->centralWidget()->width() == 687 && ShownAtItsSize(*form); });
  const QRect wide = ViewOf(form->windowTitle());
  QVERIFY2(OutputRect().contains(wide), "Show results widened the window off the screen");
  QCOMPARE(wide.topLeft(), narrow.topLeft());
  if (Scale1(*form)) SaveScreenshot(wide, "weston-wide.png");
  QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
  WaitUntil("the narrow window at its size again",
            [&] { return form->centralWidget()->width() == 312 && ShownAtItsSize(*form); });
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
  WaitUntil("the results pane shown", [&] { return form->Memo2->isVisible(); });
  form->Memo2->setFocus();
  QTest::keyClick(form->Memo2, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form->Memo2, Qt::Key_C, Qt::ControlModifier);
  WaitUntil("the copy to end", [&] { return !form->Memo2->Copying(); });
  const QByteArray expected = directory.Read("output.txt");
  QByteArray pasted;
  // The compositor hands the selection over once the window has offered it.
  WaitUntil("wl-paste to read the selection", [&] {
    QProcess paste;
    paste.start("wl-paste", {"--no-newline"});
    // The window writes what wl-paste reads: its event loop goes on meanwhile.
    WaitUntil("wl-paste to end", [&] { return paste.state() == QProcess::NotRunning; });
    pasted = paste.readAllStandardOutput();
    return paste.exitCode() == 0 && !pasted.isEmpty();
  });
  QCOMPARE(pasted.replace("\r\n", "\n").trimmed(),
           QByteArray(expected).replace("\r\n", "\n").trimmed());
}

void WaylandTest::dialogsAreTransientForTheMainWindow() {
  ScratchDirectory directory;
  RecordingShell shell;
  brisolt::MessageErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  const QString main = form->windowTitle();

  // Each modal window shows on the output; then it closes.
  const auto onOutput = [](QWidget* modal) {
    WaitUntil("the modal window on the output",
              [&] { return !ViewOf(modal->windowTitle()).isEmpty(); });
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

  // Show files in a folder without ".aqd" files: the error box, with a way on.
  QString boxTitle;
  QStringList boxButtons;
  WhenModalShown([&](QWidget* modal) {
    boxTitle = modal->windowTitle();
    onOutput(modal);
    auto* box = qobject_cast<QMessageBox*>(modal);
    for (const QAbstractButton* button : box->buttons()) boxButtons << button->text();
    if (Scale1(*modal)) {
      SaveScreenshot(ViewOf(main).united(ViewOf(boxTitle)), "weston-empty-folder.png");
    }
    box->accept();
  });
  QTest::mouseClick(form->Button3, Qt::LeftButton);
  QCOMPARE(boxTitle, QString("Brisolt"));
  boxButtons.sort();
  QCOMPARE(boxButtons, (QStringList{"Choose Folder\u2026", "OK"}));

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
  WaitUntil("the progress dialog",
            [&] { return form->progressDialog() && form->progressDialog()->isVisible(); });
  WaitUntil("the progress dialog on the output",
            [&] { return !ViewOf(form->progressDialog()->windowTitle()).isEmpty(); });
  QVERIFY(OutputRect().contains(ViewOf(form->progressDialog()->windowTitle())));
  QTest::mouseClick(form->progressDialog()->cancelButton, Qt::LeftButton);
  char drained[65536];
  WaitUntil("the cancelled run to end", [&] {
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
    WaitUntil("the wide window at its size",
              [&] { return form->centralWidget()->width() == 687 && ShownAtItsSize(*form); });
  }
  const QSize client = form->centralWidget()->size();
  MaximiseAndBack(*form, *form->Button3);
  QCOMPARE(form->centralWidget()->size(), client);
  DoubleClickTitle(*form, *form->Button3);
  QCOMPARE(form->centralWidget()->size(), client);
  // The layout rule still holds.
  QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
  WaitUntil("the layout rule after the title bar's clicks", [&] {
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
    WaitUntil("the About dialog at its size", [&] { return ShownAtItsSize(*dialog); });
    const QSize designed = dialog->size();
    QCOMPARE(designed, QSize(299, 101));
    // Resizable, yet back at its own size after a maximise, by button or double click.
    MaximiseAndBack(*dialog, *dialog->Button1);
    QCOMPARE(dialog->size(), designed);
    DoubleClickTitle(*dialog, *dialog->Button1);
    QCOMPARE(dialog->size(), designed);
    ClickTitleBar([&] { return ButtonCentre(*dialog, TitleButton::kClose); }, *dialog->Button1,
                  [&] { return !dialog->isVisible(); });
    WaitUntil("the About dialog closed by its close button", [&] { return !dialog->isVisible(); });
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
  ClickTitleBar([&] { return ButtonCentre(*form, TitleButton::kMinimise); }, *form->Button3,
                [&] { return PassedThrough(states, Qt::WindowMinimized); });
  QCOMPARE(form->size(), designed);
  QTest::mouseClick(form->Button3, Qt::LeftButton);  // still at work
}

void WaylandTest::closeButton() {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto form = StartedForm(shell, errorBox);
  ClickTitleBar([&] { return ButtonCentre(*form, TitleButton::kClose); }, *form->Button3,
                [&] { return !form->isVisible(); });
  WaitUntil("the window closed by its close button", [&] { return !form->isVisible(); });
}

// The protocol log (WAYLAND_DEBUG, on standard error) goes to a file of its own.
int main(int argc, char** argv) {
  protocolLog = QDir::current().absoluteFilePath(
      "wayland_protocol_at_scale_" + qEnvironmentVariable("QT_SCALE_FACTOR", "1") + ".log");
  const int log = ::open(QFile::encodeName(protocolLog).constData(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0 || ::dup2(log, STDERR_FILENO) < 0) return 2;
  ::close(log);
  qputenv("WAYLAND_DEBUG", "client");
  QApplication application(argc, argv);
  WaylandTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "wayland_test.moc"
