// Starts Brisolt as its main does, then presses Exit ("exit") or closes the main window
// ("close") once the event loop runs, or closes it during a Convert in the folder given
// ("close-during-run DIR"), so that a test can see the exit status.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include "ui/error_box.h"
#include "ui/shell.h"
#include "ui/start_up.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString action = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (argc > 2) QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
  brisolt::DesktopShell shell;
  brisolt::MessageErrorBox errorBox;
  const auto form = brisolt::StartBrisolt(shell, errorBox);
  QTimer::singleShot(0, form.get(), [&] {
    if (action == QLatin1String("exit")) {
      form->Button2->click();
    } else if (action == QLatin1String("close")) {
      form->close();
    } else if (action == QLatin1String("close-during-run")) {
      form->Button3->click();
      form->Button1->click();
      form->close();
    }
  });
  return application.exec();
}
