// Runs Brisolt's window in the working directory: Show files, then Convert with the results
// pane shown, and prints how long Convert took from the click until the pane had drawn the
// lines, how long the pane takes to draw a page while scrolled, and the memory used.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include "conversion/convert.h"
#include "conversion/show_files.h"
#include "ui/error_box.h"
#include "ui/main_window.h"
#include "ui/results_pane.h"
#include "ui/shell.h"
#include "ui/start_up.h"

namespace {

class PrintingErrorBox : public brisolt::ErrorBox {
 public:
  bool failed = false;

 protected:
  void Display(QWidget*, const QString& caption, const QString& text) override {
    failed = true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
  }
};

// A figure of /proc/self/status in kB, such as VmRSS or VmHWM.
long StatusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(prefix))
      return line.mid(prefix.size()).trimmed().split(' ').front().toLong();
  }
  return -1;
}

void DrawNow(QWidget* widget) {
  widget->repaint();
  QCoreApplication::processEvents();
}

}  // namespace

// The library's Convert alone, keeping the lines as the window does, in a process of its own.
int LibraryOnly() {
  const std::string directory = std::filesystem::current_path().string();
  brisolt::MainViews views;
  brisolt::ShowFiles(views, directory);
  QElapsedTimer timer;
  timer.start();
  brisolt::Convert(views, directory);
  std::printf("library Convert keeping the lines, no window: %.3f s (%zu lines), peak: %ld kB\n",
              static_cast<double>(timer.nsecsElapsed()) / 1e9, views.results.size(),
              StatusKb("VmHWM"));
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "library") return LibraryOnly();
  QApplication application(argc, argv);
  brisolt::DesktopShell shell;
  PrintingErrorBox errorBox;
  const auto form = brisolt::StartBrisolt(shell, errorBox);
  for (QElapsedTimer wait; !wait.isValid() || wait.elapsed() < 5000;) {
    if (!wait.isValid()) wait.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (form->isActiveWindow()) break;
  }
  form->CheckBox1->click();
  form->Button3->click();
  DrawNow(form.get());
  const long startKb = StatusKb("VmRSS");

  QElapsedTimer timer;
  // When the run's thread ends it, before the window takes the results in and draws them.
  std::atomic<long long> runEndNs{0};
  QObject::connect(
      form.get(), &brisolt::TForm1::convertEnded, form.get(),
      [&] { runEndNs = timer.nsecsElapsed(); }, Qt::DirectConnection);
  timer.start();
  form->Button1->click();
  while (form->Converting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  DrawNow(form->Memo2->viewport());
  const double convertSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  if (errorBox.failed) return 1;

  const int rows = form->Memo2->model()->rowCount();
  QScrollBar* scroll = form->Memo2->verticalScrollBar();
  constexpr int kPages = 200;
  timer.restart();
  for (int page = 0; page < kPages; ++page) {
    scroll->setValue(static_cast<int>(static_cast<long long>(scroll->maximum()) * page / kPages));
    DrawNow(form->Memo2->viewport());
  }
  const double pageMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / kPages;
  scroll->setValue(scroll->maximum());
  DrawNow(form->Memo2->viewport());
  const QModelIndex top = form->Memo2->indexAt(QPoint(4, 4));

  std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("result lines: %d; scrolled to the end, the top line is line %d: %s\n", rows,
              top.row() + 1, qPrintable(top.data().toString()));
  std::printf(
      "window Convert, click until drawn: %.3f s, of which the run's end until drawn: %.1f ms\n",
      convertSeconds, convertSeconds * 1e3 - static_cast<double>(runEndNs) / 1e6);
  std::printf("results pane, one scrolled page drawn: %.2f ms\n", pageMs);
  const long peakKb = StatusKb("VmHWM");
  std::printf("memory before Convert: %ld kB, peak: %ld kB\n", startKb, peakKb);
  // One line for bench/ui_convert.sh: seconds, result lines, kB at start, kB at the peak.
  std::printf("figures: %.4f %d %ld %ld\n", convertSeconds, rows, startKb, peakKb);
  std::fflush(stdout);
  return 0;
}
