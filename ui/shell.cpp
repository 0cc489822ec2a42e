#include "ui/shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "ui/opener.h"

namespace brisolt {

void Shell::OpenFile(const QUrl& file, QWidget* owner, std::function<void()> failed) {
  Q_UNUSED(failed);
  Execute(QStringLiteral("open"), file.toString(QUrl::FullyEncoded), owner, false);
}

// Worked on the URL, so that a name that is not UTF-8 keeps its bytes.
void Shell::ShowItem(const QUrl& file, QWidget* owner, std::function<void()> failed) {
  OpenFile(file.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash), owner,
           std::move(failed));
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
  OpenWithDesktop(file, std::move(failed));
}

void DesktopShell::ShowItem(const QUrl& file, QWidget* owner, std::function<void()> failed) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    Shell::ShowItem(file, owner, std::move(failed));
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
  // Asked without waiting; where no file manager answers, the folder is opened instead.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
  QPointer<QWidget> window(owner);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [this, watcher, file, window, failed] {
                     if (watcher->isError()) Shell::ShowItem(file, window.data(), failed);
                     watcher->deleteLater();
                   });
}

}  // namespace brisolt
