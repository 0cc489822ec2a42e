#pragma once

#include <string>
#include <vector>

#include "temp_dir.h"

namespace brisolt::testing {

// The tests' FUSE file system (tests/fuse_fs/passthrough_fs.cpp) over a folder, mounted where
// the machine lets the test mount one (root, /dev/fuse, the file system built); options are
// the file system's own, before its folders. Unmounted when it goes.
class FuseMount {
 public:
  FuseMount(const std::string& backing, const std::vector<std::string>& options);
  ~FuseMount();
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& path() const { return mount_.path(); }

 private:
  TempDir mount_;
  bool mounted_ = false;
};

// A FIFO where the file system holds a call (--hold-sync GATE and the like). WaitUntilHeld
// returns once a call waits there, Release lets it go on: a test acts on a run at a moment
// it knows, however slow the machine.
class Gate {
 public:
  Gate();
  ~Gate();  // a call still held (a test that failed half-way) is let go
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  const std::string& path() const { return path_; }
  void WaitUntilHeld();
  void Release();

 private:
  TempDir folder_;
  std::string path_;
  int writer_ = -1;
};

}  // namespace brisolt::testing
