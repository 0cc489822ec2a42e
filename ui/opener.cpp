#include "ui/opener.h"

#include <QProcess>

namespace brisolt {

void OpenWithDesktop(const QUrl& file, std::function<void()> failed,
                     std::function<void()> answered) {
  // Without a parent, so that closing the window does not end a program still opening the
  // file; xdg-open waits for the program where the desktop has no launcher of its own.
  auto* opener = new QProcess;
  opener->setProgram(QStringLiteral("xdg-open"));
  // The URL names the bytes of a name that is not UTF-8.
  opener->setArguments({file.toString(QUrl::FullyEncoded)});
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener,
                   [opener, failed, answered](int status, QProcess::ExitStatus how) {
                     answered();
                     // xdg-open's own codes for "no program" (3) and "it failed" (4); any
                     // other status may be the program's, which did open the file.
                     if (how == QProcess::NormalExit && (status == 3 || status == 4)) failed();
                     opener->deleteLater();
                   });
  QObject::connect(opener, &QProcess::errorOccurred, opener,
                   [opener, failed, answered](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     answered();
                     failed();
                     opener->deleteLater();
                   });
  opener->start();
}

}  // namespace brisolt
