#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A folder on a FUSE file system without unnamed files (tests/fuse_fs/passthrough_fs.cpp), where
// the machine lets the test mount one (root, /dev/fuse); else a plain folder.
//
// Given held, the first read of each opening of that file waits at a gate: WaitUntilHeld
// returns once a reader is held there, and Release lets it read on. A test then acts on a run that cannot have ended,
// however slow or busy the machine.
class FuseFolder {
 public:
  explicit FuseFolder(const QString& held = {}) {
#ifdef PASSTHROUGH_FS
    struct stat parent {};
    if (::stat(QFile::encodeName(mount_.path()).constData(), &parent) != 0) return;
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments;
    if (!held.isEmpty()) {
      const QString gate = gateFolder_.filePath(QStringLiteral("gate"));
      if (::mkfifo(QFile::encodeName(gate).constData(), 0600) != 0) return;
      arguments << QStringLiteral("--hold") << held << gate;
      gate_ = gate;
    }
    // In the foreground until unmounted; on one thread unless a read is held.
    arguments << backing_.path() << mount_.path() << QStringLiteral("-f");
    if (held.isEmpty()) arguments << QStringLiteral("-s");
    server_.start(QStringLiteral(PASSTHROUGH_FS), arguments);
    // The mount shows up as a new device under the folder; the server ends at once if it fails.
    while (server_.state() != QProcess::NotRunning) {
      struct stat now {};
      if (::stat(QFile::encodeName(mount_.path()).constData(), &now) == 0 &&
          now.st_dev != parent.st_dev) {
        mounted_ = true;
        return;
      }
      QTest::qWait(10);
    }
#else
    (void)held;
#endif
  }
  ~FuseFolder() {
    Release();
    if (!mounted_) return;
    // A reader still held (a test that failed half-way) is let go, so that the server can end.
    if (!gate_.isEmpty()) {
      const int writer = ::open(QFile::encodeName(gate_).constData(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    ::umount2(QFile::encodeName(mount_.path()).constData(), MNT_DETACH);
    server_.waitForFinished(-1);
  }
  FuseFolder(const FuseFolder&) = delete;
  FuseFolder& operator=(const FuseFolder&) = delete;

  bool mounted() const { return mounted_; }
  QString path() const { return mounted_ ? mount_.path() : backing_.path(); }

  // Blocks until a reader of the held file waits at the gate.
  void WaitUntilHeld() {
    if (mounted_ && writer_ < 0) writer_ = ::open(QFile::encodeName(gate_).constData(), O_WRONLY);
  }
  void Release() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
  }

 private:
  QTemporaryDir backing_;
  QTemporaryDir mount_;
  QTemporaryDir gateFolder_;
  QString gate_;
  QProcess server_;
  bool mounted_ = false;
  int writer_ = -1;
};
