#pragma once

#include <cstddef>

namespace brisolt {

// Memory for many small items, in huge pages where the system has them: a million lines
// touch thousands of ordinary pages, and each first touch costs a fault. size is rounded up
// to what was taken. Throws std::bad_alloc.
void* AllocateLarge(std::size_t& size);
void FreeLarge(void* memory) noexcept;

}  // namespace brisolt
