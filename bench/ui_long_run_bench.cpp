// Runs Brisolt's window on the ".aqd" files of the working directory and measures a long
// Convert: the longest time the window went without drawing while it asked for a repaint
// every 10 ms (as an expose would), the longest wait of its event loop, and how soon Cancel
// stops a run. ui_long_run_bench [CANCELS]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "ui/error_box.h"
#include "ui/main_window.h"
#include "ui/progress_dialog.h"
#include "ui/shell.h"
#include "ui/start_up.h"

namespace {

class QuietErrorBox : public brisolt::ErrorBox {
 public:
  QString last;

 protected:
  void Display(QWidget*, const QString&, const QString& text) override { last = text; }
};

// Asks the window to draw every 10 ms and notes how long each request waited for its paint.
class RepaintWatch : public QObject {
 public:
  explicit RepaintWatch(QWidget& window) : window_(window) {
    window_.installEventFilter(this);
    clock_.start();
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (lastTick_ >= 0) longestTick_ = std::max(longestTick_, now - lastTick_);
      lastTick_ = now;
      if (asked_ < 0) asked_ = now;
      window_.update();
    });
  }
  void Start() {
    longestWait_ = longestTick_ = 0;
    asked_ = lastTick_ = -1;
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  double LongestWaitMs() const { return static_cast<double>(longestWait_) / 1e6; }
  double LongestTickMs() const { return static_cast<double>(longestTick_) / 1e6; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint && asked_ >= 0) {
      longestWait_ = std::max(longestWait_, clock_.nsecsElapsed() - asked_);
      asked_ = -1;
    }
    return false;
  }

 private:
  QWidget& window_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 asked_ = -1;
  qint64 lastTick_ = -1;
  qint64 longestWait_ = 0;
  qint64 longestTick_ = 0;
};

void WaitWhile(const std::function<bool()>& condition) {
  while (condition()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
  const int cancels = argc > 1 ? std::atoi(argv[1]) : 5;
  QApplication application(argc, argv);
  brisolt::DesktopShell shell;
  QuietErrorBox errorBox;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const auto form = brisolt::StartBrisolt(shell, errorBox);
  WaitWhile([&] { return !form->isActiveWindow(); });
  form->Button3->click();
  RepaintWatch watch(*form);

  QElapsedTimer run;
  watch.Start();
  run.start();
  form->Button1->click();
  WaitWhile([&] { return form->Converting(); });
  const double seconds = static_cast<double>(run.nsecsElapsed()) / 1e9;
  watch.Stop();
  if (!errorBox.last.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(errorBox.last));
    return 1;
  }
  std::printf("window Convert, whole run: %.3f s\n", seconds);
  std::printf("longest wait for a repaint asked every 10 ms during it: %.1f ms\n",
              watch.LongestWaitMs());
  std::printf("longest gap between 10 ms timer ticks during it: %.1f ms\n", watch.LongestTickMs());

  // Cancel from the dialog, shown at once here, at a later point of each run: from the click
  // until the run's thread has ended (the temporary output removed), and until the window is
  // back. A run that ends before the click lands (a busy machine) is counted, not timed.
  form->SetProgressDialogDelay(0);
  for (const bool earlier : {true, false}) {
    double longestRun = 0, longestWindow = 0, sumRun = 0, sumWindow = 0;
    int timed = 0, endedFirst = 0;
    for (int i = 0; i < cancels; ++i) {
      if (!earlier) QFile::remove(QStringLiteral("output.txt"));
      std::atomic<std::int64_t> ended{0};
      QElapsedTimer started;
      started.start();
      const QMetaObject::Connection endedOnItsThread = QObject::connect(
          form.get(), &brisolt::TForm1::convertEnded, form.get(),
          [&ended] { ended = std::chrono::steady_clock::now().time_since_epoch().count(); },
          Qt::DirectConnection);
      form->Button1->click();
      WaitWhile([&] { return form->Converting() && started.elapsed() < 100 + 40 * i; });
      const auto clicked = std::chrono::steady_clock::now();
      if (form->progressDialog()) form->progressDialog()->cancelButton->click();
      WaitWhile([&] { return form->Converting(); });
      QObject::disconnect(endedOnItsThread);
      if (!errorBox.last.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(errorBox.last));
        return 1;
      }
      if (!form->Label1->text().startsWith(QLatin1String("Cancelled"))) {
        ++endedFirst;
        continue;
      }
      const double windowMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clicked)
              .count();
      const double runMs = static_cast<double>(ended - clicked.time_since_epoch().count()) / 1e6;
      longestRun = std::max(longestRun, runMs);
      longestWindow = std::max(longestWindow, windowMs);
      sumRun += runMs;
      sumWindow += windowMs;
      ++timed;
    }
    if (timed == 0) {
      std::printf("Cancel, %s an earlier output: every run (%d) ended before the click\n",
                  earlier ? "replacing" : "without", cancels);
      continue;
    }
    std::printf(
        "Cancel, %s an earlier output (%d runs, %d ended before the click): run ended after "
        "%.1f ms at most (mean %.1f), window back after %.1f ms at most (mean %.1f)\n",
        earlier ? "replacing" : "without", timed, endedFirst, longestRun, sumRun / timed,
        longestWindow, sumWindow / timed);
  }
  return 0;
}
