// Preloaded into brisolt-convert: the first allocation of 64 KB or more made off the main
// thread fails, as it would where the worker runs the machine out of memory.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

extern "C" void* __libc_malloc(std::size_t size);

namespace {
std::atomic<bool> failed{false};
}

extern "C" void* malloc(std::size_t size) {
  if (size >= 65536 && ::syscall(SYS_gettid) != ::getpid() && !failed.exchange(true)) {
    return nullptr;
  }
  return __libc_malloc(size);
}
