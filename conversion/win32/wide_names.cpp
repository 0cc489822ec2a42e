/*
 * Converts names between the library's UTF-8 and the UTF-16 that Windows calls take, and builds
 * the full system form of a path. SystemPath widens the name with Wide, lets GetFullPathNameW
 * resolve it, then prefixes "\\?\" or "\\?\UNC\"; ShownPath strips those prefixes and narrows with
 * Narrow for messages.
 */
#include "conversion/win32/wide_names.h"

#include <windows.h>

namespace brisolt {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// Above U+FFFF a surrogate pair is written, e.g. U+1F600 leaves 0xF600, giving 0xD83D then 0xDE00.
// A lone surrogate below 0x10000 goes out as its single unit.
void AppendUtf16(std::wstring& to, char32_t c) {
  if (c < 0x10000) {
    to += static_cast<wchar_t>(c);
  } else {
    c -= 0x10000;
    to += static_cast<wchar_t>(0xD800 + (c >> 10));
    to += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  }
}

// A lone surrogate (0xD800–0xDFFF) takes the three-byte branch, and Wide decodes those three bytes
// back to the same unit.
void AppendUtf8(std::string& to, char32_t c) {
  if (c < 0x80) {
    to += static_cast<char>(c);
  } else if (c < 0x800) {
    to += static_cast<char>(0xC0 | (c >> 6));
    to += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    to += static_cast<char>(0xE0 | (c >> 12));
    to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    to += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    to += static_cast<char>(0xF0 | (c >> 18));
    to += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    to += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// "\\.\C:\x" and "\\.\UNC\server\share\x" name the files that "\\?\" names; "\\.\C:",
// "\\.\NUL" and "\\.\pipe\x" name devices.
bool NamesAFileOnAVolume(const std::wstring& full) {
  const std::wstring_view rest = std::wstring_view(full).substr(kDevicePrefix.size());
  const bool drive = rest.size() >= 3 && rest[1] == L':' && (rest[2] == L'\\' || rest[2] == L'/');
  const bool share = rest.size() >= 4 && _wcsnicmp(rest.data(), L"UNC\\", 4) == 0;
  return drive || share;
}

}  // namespace

std::wstring Wide(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // A continuation byte (0x80–0xBF) as a lead gets length 0, which the check below treats as not
    // whole.
    const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
    char32_t c = length == 1   ? byte
                 : length == 2 ? byte & 0x1F
                 : length == 3 ? byte & 0x0F
                               : byte & 0x07;
    // A sequence cut short by the end of the input also counts as not whole.
    bool whole = length > 0 && i + length <= utf8.size();
    for (int k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!whole) {
      // A byte that is not UTF-8 cannot name anything Windows has: the replacement character
      // keeps the rest of the name.
      wide += L'\xFFFD';
      ++i;
      continue;
    }
    AppendUtf16(wide, c);
    i += static_cast<std::size_t>(length);
  }
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  std::string narrow;
  narrow.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = static_cast<char16_t>(utf16[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size()) {
      const char32_t low = static_cast<char16_t>(utf16[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(narrow, c);
  }
  return narrow;
}

std::wstring SystemPath(const std::string& path) {
  std::wstring wide = Wide(path);
  if (wide.compare(0, kLongPrefix.size(), kLongPrefix) == 0) return wide;
  // With no buffer the call returns the size needed including the terminator; zero means failure,
  // so the name is used as given.
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // The second call returns the length without the terminator; a length not below needed means the
  // buffer fell short, so the widened name is kept.
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  // "\\.\C:\x" becomes "\\?\C:\x", while "\\.\NUL" is returned unchanged.
  if (IsDevicePath(full)) {
    return NamesAFileOnAVolume(full) ? std::wstring(kLongPrefix) + full.substr(kDevicePrefix.size())
                                     : full;
  }
  // A resolved share path "\\srv\sh\x" becomes "\\?\UNC\srv\sh\x".
  if (full.compare(0, 2, L"\\\\") == 0) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

bool IsDevicePath(const std::wstring& full) {
  return full.compare(0, kDevicePrefix.size(), kDevicePrefix) == 0;
}

std::string ShownPath(const std::wstring& full) {
  // The UNC prefix is checked first because it also begins with "\\?\"; "\\?\UNC\srv\sh" shows as
  // "\\srv\sh".
  if (full.compare(0, kLongUncPrefix.size(), kLongUncPrefix) == 0) {
    return "\\\\" + Narrow(std::wstring_view(full).substr(kLongUncPrefix.size()));
  }
  if (full.compare(0, kLongPrefix.size(), kLongPrefix) == 0) {
    return Narrow(std::wstring_view(full).substr(kLongPrefix.size()));
  }
  return Narrow(full);
}

}  // namespace brisolt
