#include "ui/shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include "ui/busy_cursor.h"
#include "ui/opener.h"

namespace brisolt {
namespace {

// Worked on the URL, so that a name that is not UTF-8 keeps its bytes.
QUrl FolderUrlOf(const QUrl& file) {
  return file.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

}  // namespace

void Shell::OpenFile(const QUrl& file, QWidget* owner, std::function<void()> failed) {
  Q_UNUSED(failed);
  Execute(QStringLiteral("open"), file.toString(QUrl::FullyEncoded), owner, false);
}

void Shell::ShowItem(const QUrl& file, QWidget* owner, std::function<void()> failed) {
  OpenFile(FolderUrlOf(file), owner, std::move(failed));
}

void DesktopShell::Execute(const QString& operation, const QString& address, QWidget* owner,
                           bool showMaximized) {
  // The desktop picks the browser or mail program and how its window is shown.
  Q_UNUSED(owner);
  Q_UNUSED(showMaximized);
  if (operation == QLatin1String("open")) QDesktopServices::openUrl(QUrl(address));
}

void DesktopShell::OpenFile(const QUrl& file, QWidget* owner, std::function<void()> failed) {
  Q_UNUSED(owner);
  OpenWithDesktop(file, std::move(failed), BusyUntilAnswered(busyLimit_));
}

// One busy cursor from the question to the file manager to the answer of the folder's opener.
void DesktopShell::ShowItem(const QUrl& file, QWidget* owner, std::function<void()> failed) {
  Q_UNUSED(owner);
  const std::function<void()> answered = BusyUntilAnswered(busyLimit_);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    OpenWithDesktop(FolderUrlOf(file), std::move(failed), answered);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
  // Asked without waiting; where no file manager answers, the folder is opened instead.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [watcher, file, failed, answered] {
                     if (watcher->isError()) {
                       OpenWithDesktop(FolderUrlOf(file), failed, answered);
                     } else {
                       answered();
                     }
                     watcher->deleteLater();
                   });
}

}  // namespace brisolt
