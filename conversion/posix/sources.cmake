# The library's system layer on POSIX systems.
set(platform_sources
  posix/descriptor.cpp
  posix/early_sync.cpp
  posix/extended_attributes.cpp
  posix/file_system.cpp
  posix/large_memory.cpp
  posix/long_paths.cpp
  posix/os_error.cpp
  posix/output_primitives.cpp
  posix/own_descriptors.cpp
  posix/paths.cpp
  posix/standard_streams.cpp
  posix/write_all.cpp
)
