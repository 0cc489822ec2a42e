#pragma once

#include <string>
#include <string_view>

namespace brisolt {

// Names are UTF-8 in the library and UTF-16 at every Windows call. A name that is not valid
// UTF-16 (a lone surrogate, which Windows allows) takes the same encoding of the lone unit,
// so that every name the system lists opens again.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The full form of path for the system's calls: "\\?\C:\..." so that long paths work, or the
// device's own form ("\\.\NUL") for a device name.
std::wstring SystemPath(const std::string& path);

// Whether a full form names a device rather than a file.
bool IsDevicePath(const std::wstring& full);

// The full path without the "\\?\" prefix, as messages show it.
std::string ShownPath(const std::wstring& full);

}  // namespace brisolt
