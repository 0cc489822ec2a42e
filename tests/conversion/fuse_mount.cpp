#include "fuse_mount.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace brisolt::testing {

// Without -f the file system's program returns once the mount is there, and serves it on.
FuseMount::FuseMount(const std::string& backing, const std::vector<std::string>& options) {
#ifdef PASSTHROUGH_FS
  if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) return;
  std::vector<std::string> arguments{PASSTHROUGH_FS};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(backing);
  arguments.push_back(mount_.path());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
  int status = 0;
  mounted_ = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
  (void)backing;
  (void)options;
#endif
}

FuseMount::~FuseMount() {
  if (mounted_) ::umount2(mount_.path().c_str(), MNT_DETACH);
}

Gate::Gate() : path_(folder_.PathOf("gate")) {
  if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the gate");
}

Gate::~Gate() {
  Release();
  const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
}

// The open for writing returns once the file system has opened the gate for reading.
void Gate::WaitUntilHeld() {
  if (writer_ < 0) writer_ = ::open(path_.c_str(), O_WRONLY);
}

void Gate::Release() {
  if (writer_ >= 0) ::close(writer_);
  writer_ = -1;
}

}  // namespace brisolt::testing
