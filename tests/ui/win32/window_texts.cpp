// window_texts CAPTION: waits up to ten seconds for a top-level window of that caption and
// prints its controls' class names and texts, one "class: text" a line in UTF-8, as the
// window system gives them to another program. Status 1 when no such window came.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  wchar_t kind[64] = {};
  GetClassNameW(control, kind, 64);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  std::printf("%s: %s\n", Utf8(kind).c_str(), Utf8(text).c_str());
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  for (int tries = 0; tries < 100; ++tries) {
    if (HWND window = FindWindowW(nullptr, argv[1])) {
      EnumChildWindows(window, &PrintControl, 0);
      return 0;
    }
    Sleep(100);
  }
  return 1;
}
