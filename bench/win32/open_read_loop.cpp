// open_read_loop.exe FOLDER: the least a run over the ".aqd" files of FOLDER asks of Windows,
// for bench/many_small_files.sh to time brisolt-convert.exe against: one listing, then for
// each file one open, one read and one close. Prints the files and bytes read.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

bool HasAqdEnding(const wchar_t* name) {
  const std::size_t length = std::wcslen(name);
  return length >= 4 && _wcsicmp(name + length - 4, L".aqd") == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: open_read_loop.exe FOLDER\n", stderr);
    return 2;
  }
  const std::wstring folder = std::wstring(argv[1]) + L"\\";
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "open_read_loop.exe: cannot list the folder (error %lu)\n",
                 ::GetLastError());
    return 1;
  }
  std::vector<std::wstring> names;
  do {
    if (HasAqdEnding(found.cFileName)) names.emplace_back(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);

  std::vector<char> block(256 * 1024);
  unsigned long long bytes = 0;
  for (const std::wstring& name : names) {
    HANDLE file = ::CreateFileW((folder + name).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "open_read_loop.exe: cannot open a file (error %lu)\n",
                   ::GetLastError());
      return 1;
    }
    DWORD got = 0;
    if (!::ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      std::fprintf(stderr, "open_read_loop.exe: cannot read a file (error %lu)\n",
                   ::GetLastError());
      return 1;
    }
    bytes += got;
    ::CloseHandle(file);
  }
  std::printf("%zu files, %llu bytes\n", names.size(), bytes);
  return 0;
}
