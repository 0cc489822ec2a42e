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
// so that a test can see the exit status, signals sent and what is left.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "ui/end_signals.h"
#include "ui/error_box.h"
#include "ui/main_window.h"
#include "ui/shell.h"
#include "ui/start_up.h"

namespace {

class PrintingErrorBox final : public brisolt::ErrorBox {
 protected:
  void Display(QWidget*, const QString&, const QString& text) override {
    std::printf("error box: %s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
  }
};

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString action = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (argc > 2) QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
  brisolt::DesktopShell shell;
  brisolt::MessageErrorBox messageBox;
  PrintingErrorBox printingBox;
  brisolt::ErrorBox& errorBox = action == QLatin1String("convert")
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
    } else if (action == QLatin1String("run") || action == QLatin1String("convert")) {
      form->Button3->click();
      form->Button1->click();
      if (action == QLatin1String("run")) Say(form->Converting() ? "running" : "not running");
      auto* poll = new QTimer(form.get());
      QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (form->Converting()) return;
        poll->stop();
        if (action == QLatin1String("convert")) application.exit(0);
      });
      poll->start(5);
    }
  });
  return application.exec();
}
