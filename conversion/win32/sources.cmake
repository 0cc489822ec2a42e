# The library's system layer on Windows.
# How the system spells paths and words its errors.
set(platform_spelling_sources
  win32/os_error.cpp
  win32/paths.cpp
)
# The calls.
set(platform_sources
  win32/command_arguments.cpp
  win32/descriptor.cpp
  win32/file_system.cpp
  win32/large_memory.cpp
  win32/output_primitives.cpp
  win32/standard_streams.cpp
  win32/stream_names.cpp
  win32/wide_names.cpp
)
