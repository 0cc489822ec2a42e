/*
 * Allocates memory in whole 2 MiB units aligned to 2 MiB and asks for huge pages where the system
 * offers them.
 */
#include "conversion/large_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace brisolt {

constexpr std::size_t kHugePage = 2 << 20;

void* AllocateLarge(std::size_t& size) {
  // Rounded up because aligned_alloc needs a multiple of the alignment: 5 MiB becomes 6 MiB.
  size = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, size);
  if (memory == nullptr) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  ::madvise(memory, size, MADV_HUGEPAGE);
#endif
  return memory;
}

void FreeLarge(void* memory) noexcept { std::free(memory); }

}  // namespace brisolt
