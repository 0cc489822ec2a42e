#pragma once
// The system that the fuzz targets run the library on: the calls that conversion/posix/ makes
// (file_system.h, descriptor.h, output_primitives.h, standard_streams.h, large_memory.h)
// answered from folders and files in memory, so that no input touches the disk. Paths are
// spelt and errors worded as on POSIX systems. The root "/" is the working directory. One
// thread at a time.

#include <cstddef>
#include <string>

namespace brisolt::memory_files {

// Empties it to the root folder alone. Aborts where a descriptor is still open: a run closes
// every file it opened.
void Reset();

// A folder, or a file that holds bytes, at path; its folder must be there.
void MakeFolder(const std::string& path);
void MakeFile(const std::string& path, std::string bytes);

// The bytes of the file at path; false where there is none.
bool ReadFile(const std::string& path, std::string& bytes);

// How many descriptors are open.
std::size_t OpenDescriptors();

}  // namespace brisolt::memory_files
