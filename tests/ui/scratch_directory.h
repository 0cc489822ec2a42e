/*
 * Makes a fresh temporary directory the working directory for the object's lifetime and offers
 * name-based writing, reading, existence checks and subdirectory creation inside it. A failed or
 * short write aborts through qFatal; reading a file that cannot be opened yields an empty array.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A fresh directory that is the working directory while the object lives.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(QDir::currentPath()) { QDir::setCurrent(directory_.path()); }
  // Restores the earlier working directory in the body, before the member directory_ is destroyed
  // and its folder removed.
  ~ScratchDirectory() { QDir::setCurrent(previous_); }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  QString path() const { return QDir(directory_.path()).canonicalPath(); }

  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(directory_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("write");
  }

  void MakeDirectory(const QString& name) const { QDir(directory_.path()).mkdir(name); }

  bool Holds(const QString& name) const { return QFile::exists(directory_.filePath(name)); }

  QByteArray Read(const QString& name) const {
    QFile file(directory_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir directory_;
  QString previous_;
};
