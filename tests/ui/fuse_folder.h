#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A folder on a FUSE file system without unnamed files (tests/fuse_fs/passthrough_fs.cpp), where
// the machine lets the test mount one (root, /dev/fuse); else a plain folder.
class FuseFolder {
 public:
  FuseFolder() {
#ifdef PASSTHROUGH_FS
    struct stat parent {};
    if (::stat(QFile::encodeName(mount_.path()).constData(), &parent) != 0) return;
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In the foreground, on one thread, until unmounted.
    server_.start(QStringLiteral(PASSTHROUGH_FS),
                  {backing_.path(), mount_.path(), QStringLiteral("-f"), QStringLiteral("-s")});
    for (int wait = 0; wait < 5000 && server_.state() != QProcess::NotRunning; wait += 10) {
      struct stat now {};
      if (::stat(QFile::encodeName(mount_.path()).constData(), &now) == 0 &&
          now.st_dev != parent.st_dev) {
        mounted_ = true;
        return;
      }
      QTest::qWait(10);
    }
#endif
  }
  ~FuseFolder() {
    if (!mounted_) return;
    ::umount2(QFile::encodeName(mount_.path()).constData(), MNT_DETACH);
    server_.waitForFinished(5000);
  }
  FuseFolder(const FuseFolder&) = delete;
  FuseFolder& operator=(const FuseFolder&) = delete;

  bool mounted() const { return mounted_; }
  QString path() const { return mounted_ ? mount_.path() : backing_.path(); }

 private:
  QTemporaryDir backing_;
  QTemporaryDir mount_;
  QProcess server_;
  bool mounted_ = false;
};
