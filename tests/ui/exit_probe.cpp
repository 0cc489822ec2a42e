// Starts Brisolt as its main does, then, once the event loop runs:
//   exit                   presses Exit
//   alt-x                  presses Alt+X
//   close                  closes the main window
//   close-during-run DIR   starts a Convert in DIR, prints "running", and closes the window
//                          once a line comes on standard input, printing "closing"
//   idle                   prints "ready" and waits
//   run DIR                starts a Convert in DIR, prints "running" and waits; prints
//                          "signal taken" once the window has taken an end signal
//   convert DIR            converts in DIR, prints what the error box shows, then ends (0)
//   convert-to DIR NAME    the same with NAME typed as the output, the error box on stderr
// so that a test can see the exit status, signals sent and what is left.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "conversion/standard_streams.h"
#include "ui/end_signals.h"
#include "ui/error_box.h"
#include "ui/main_window.h"
#include "ui/shell.h"
#include "ui/start_up.h"

namespace {

class PrintingErrorBox final : public brisolt::ErrorBox {
 public:
  explicit PrintingErrorBox(std::FILE* stream) : stream_(stream) {}

 protected:
  void Display(QWidget*, const QString&, const QString& text) override {
    std::fprintf(stream_, "error box: %s\n", text.toLocal8Bit().constData());
    std::fflush(stream_);
  }

 private:
  std::FILE* stream_;
};

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  brisolt::OpenClosedStandardStreams();
  QApplication application(argc, argv);
  const QString action = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (argc > 2) QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
  brisolt::DesktopShell shell;
  brisolt::MessageErrorBox messageBox;
  const bool typedOutput = action == QLatin1String("convert-to");
  // Standard output may be the output itself.
  PrintingErrorBox printingBox(typedOutput ? stderr : stdout);
  brisolt::ErrorBox& errorBox = action == QLatin1String("convert") || typedOutput
                                    ? static_cast<brisolt::ErrorBox&>(printingBox)
                                    : messageBox;
  const auto form = brisolt::StartBrisolt(shell, errorBox);
  const brisolt::EndSignals endSignals(*form);
  QObject::connect(&endSignals, &brisolt::EndSignals::taken, [] { Say("signal taken"); });
  QTimer::singleShot(0, form.get(), [&] {
    if (action == QLatin1String("exit")) {
      form->Button2->click();
    } else if (action == QLatin1String("alt-x")) {
      if (!QTest::qWaitForWindowActive(form.get())) Say("not active");
      QTest::keyClick(form.get(), Qt::Key_X, Qt::AltModifier);
    } else if (action == QLatin1String("close")) {
      form->close();
    } else if (action == QLatin1String("close-during-run")) {
      form->Button3->click();
      form->Button1->click();
      Say(form->Converting() ? "running" : "not running");
      auto* input = new QSocketNotifier(0, QSocketNotifier::Read, form.get());
      QObject::connect(input, &QSocketNotifier::activated, [&, input] {
        input->setEnabled(false);
        form->close();
        Say("closing");
      });
    } else if (action == QLatin1String("idle")) {
      Say("ready");
    } else if (action == QLatin1String("run") || action == QLatin1String("convert") ||
               typedOutput) {
      form->Button3->click();
      if (typedOutput && argc > 3) form->Edit1->setText(QString::fromLocal8Bit(argv[3]));
      form->Button1->click();
      if (action == QLatin1String("run")) Say(form->Converting() ? "running" : "not running");
      auto* poll = new QTimer(form.get());
      QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (form->Converting()) return;
        poll->stop();
        if (action != QLatin1String("run")) application.exit(0);
      });
      poll->start(5);
    }
  });
  return application.exec();
}
