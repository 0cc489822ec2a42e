// brisolt: the window program. Converts the ".aqd" files of its working directory.
#include <QApplication>

#include "ui/error_box.h"
#include "ui/shell.h"
#include "ui/start_up.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  brisolt::DesktopShell shell;
  brisolt::MessageErrorBox errorBox;
  const auto form = brisolt::StartBrisolt(shell, errorBox);
  return application.exec();
}
