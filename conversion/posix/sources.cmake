# The library's system layer on POSIX systems.
# How the system spells paths and words its errors, with no call to it.
set(platform_spelling_sources
  posix/os_error.cpp
  posix/paths.cpp
)
# The calls.
set(platform_sources
  posix/descriptor.cpp
  posix/early_sync.cpp
  posix/extended_attributes.cpp
  posix/file_system.cpp
  posix/large_memory.cpp
  posix/long_paths.cpp
  posix/looks.cpp
  posix/output_primitives.cpp
  posix/own_descriptors.cpp
  posix/standard_streams.cpp
  posix/write_all.cpp
)
