#pragma once
// The limits that the record work and the buffers around it agree on, at the bottom of the
// library: every file that relies on one asserts what it relies on beside that use.

#include <cstddef>

namespace brisolt {

// The bytes after a line that the record work may read, whatever they hold, where its caller
// says they are there: the input's blocks and the pipeline's batches keep that many after
// their lines, and a line with them takes fewer steps.
constexpr std::size_t kReadablePastLine = 16;

// Room past a result that the emitter may write over: a piece's last sixteen-byte move, or
// the uppercasing of a whole result a chunk of 32 at a time.
constexpr std::size_t kWriteSlack = 32;

// What the reshaping of a line returns where the line gives no result.
constexpr std::size_t kNoResult = static_cast<std::size_t>(-1);

// What the usual record line's one-pass reshaping returns for any other line, with nothing
// written.
constexpr std::size_t kNotUsual = static_cast<std::size_t>(-2);

}  // namespace brisolt
