/*
 * Makes, reads and lists files through the wide Windows calls, so that a test sees the folder as
 * another Windows program would. WidePathIn joins a narrow folder to a wide name for the others.
 */
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "conversion/win32/wide_names.h"

namespace brisolt::testing {

// Files made and read through the system's wide calls, as another Windows program would.
inline std::wstring WidePathIn(const std::string& folder, const std::wstring& name) {
  return Wide(folder) + L"\\" + name;
}

// Replaces any existing file and shares nothing while writing; a failed ASSERT returns from this
// helper only, not from the calling test.
inline void WriteWide(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << ::GetLastError();
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ::CloseHandle(file);
}

inline std::string ReadWide(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  // One ReadFile of at most 65536 bytes: a longer file comes back cut to that, and a failed read
  // gives an empty string.
  std::string bytes(1 << 16, '\0');
  DWORD got = 0;
  ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  ::CloseHandle(file);
  bytes.resize(got);
  return bytes;
}

// The names the system lists for pattern in folder, "." and ".." left out.
inline std::vector<std::string> Matching(const std::string& folder, const wchar_t* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(WidePathIn(folder, pattern).c_str(), &found);
  // No match, or a folder that cannot be searched, gives an empty list.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

}  // namespace brisolt::testing
