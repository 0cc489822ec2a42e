// brisolt: the window program. Converts the ".aqd" files of a folder: DIRECTORY, or the
// working directory.
#include <signal.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>

#include "conversion/standard_streams.h"
#include "ui/end_signals.h"
#include "ui/error_box.h"
#include "ui/shell.h"
#include "ui/start_options.h"
#include "ui/start_up.h"

int main(int argc, char** argv) {
  brisolt::OpenClosedStandardStreams();
  // A pipe as output whose reader went away is a write error to show, not the end.
  ::signal(SIGPIPE, SIG_IGN);
  const brisolt::StartOptions options = brisolt::ParseStartOptions(argc, argv);
  if (options.endWith) {
    if (!options.problem.empty() && !brisolt::DisplayProblem()) {
      brisolt::ShowStartProblem(argc, argv, options.problem);
    }
    return *options.endWith;
  }
  const bool platformChosen = brisolt::ChooseWindowPlatform();
  if (const auto problem = brisolt::DisplayProblem()) {
    std::fprintf(stderr, "brisolt: %s\n", problem->c_str());
    return 2;
  }
  QApplication application(argc, argv);
  if (platformChosen) ::unsetenv("QT_QPA_PLATFORM");  // programs it starts choose their own
  brisolt::DesktopShell shell;
  brisolt::MessageErrorBox errorBox;
  const auto form = brisolt::StartBrisolt(shell, errorBox, !options.directory.empty());
  const brisolt::EndSignals endSignals(*form);
  return application.exec();
}
