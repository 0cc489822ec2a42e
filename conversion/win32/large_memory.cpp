#include "conversion/large_memory.h"

#include <windows.h>

#include <new>

namespace brisolt {

// Large pages need a privilege that a user's process does not hold; whole allocation
// granules at least spare the heap.
constexpr std::size_t kGranule = 64 * 1024;

void* AllocateLarge(std::size_t& size) {
  size = (size + kGranule - 1) / kGranule * kGranule;
  void* memory = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void FreeLarge(void* memory) noexcept {
  if (memory != nullptr) ::VirtualFree(memory, 0, MEM_RELEASE);
}

}  // namespace brisolt
