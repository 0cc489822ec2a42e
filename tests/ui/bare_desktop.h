#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <utility>
#include <vector>

// A desktop with no program for any file, as xdg-open and the tools it asks see it, until
// destroyed: folders of its own for the desktop files and the defaults (the MIME database
// kept, so that file types are still known), a generic desktop and no browser.
// AddRecordingProgram makes a program that writes down what it is asked to open, and then,
// given a gate (a named pipe), waits for a line on it before it ends.
class BareDesktop {
 public:
  BareDesktop() {
    QDir root(directory_.path());
    for (const char* folder : {"data/applications", "shared", "config", "config-dirs"}) {
      root.mkpath(folder);
    }
    QFile::link("/usr/share/mime", root.filePath("shared/mime"));
    Set("XDG_DATA_HOME", root.filePath("data"));
    Set("XDG_DATA_DIRS", root.filePath("shared"));
    Set("XDG_CONFIG_HOME", root.filePath("config"));
    Set("XDG_CONFIG_DIRS", root.filePath("config-dirs"));
    Set("XDG_CURRENT_DESKTOP", "X-Generic");
    Set("BROWSER", "brisolt-test-no-browser");
    Set("MAILCAPS", root.filePath("no-mailcap"));
    for (const char* name : {"DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
      Set(name, QString());
    }
  }
  ~BareDesktop() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second.isNull()) {
        qunsetenv(it->first.constData());
      } else {
        qputenv(it->first.constData(), it->second);
      }
    }
  }
  BareDesktop(const BareDesktop&) = delete;
  BareDesktop& operator=(const BareDesktop&) = delete;

  // The default program for each of the MIME types from now on.
  void AddRecordingProgram(const QStringList& mimeTypes, const QString& gate = QString()) {
    QDir root(directory_.path());
    const QString program = root.filePath("record-opened");
    Write(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" >>'" + root.filePath("opened") + "'\n" +
                       (gate.isEmpty() ? QString() : "read line <'" + gate + "'\n"));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write(root.filePath("data/applications/brisolt-test-recorder.desktop"),
          "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + program +
              " %f\nMimeType=" + mimeTypes.join(';') + ";\n");
    QString defaults = "[Default Applications]\n";
    for (const QString& type : mimeTypes) defaults += type + "=brisolt-test-recorder.desktop\n";
    Write(root.filePath("config/mimeapps.list"), defaults);
  }

  // What the recording program was asked to open, one path a line.
  QStringList Opened() const {
    QFile file(QDir(directory_.path()).filePath("opened"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

 private:
  void Set(const char* name, const QString& value) {
    saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value.toLocal8Bit());
    }
  }
  static void Write(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) qFatal("write");
  }

  QTemporaryDir directory_;
  std::vector<std::pair<QByteArray, QByteArray>> saved_;
};
