// clipboard_read: what another program finds on the clipboard, in UTF-8: "file: PATH" for each
// file copied as Explorer copies one (CF_HDROP), then "text:" and the text, line ends as they are.
#include <windows.h>
// These build on windows.h.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

void PrintUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size() - 1, stdout);
}

}  // namespace

int wmain() {
  _setmode(_fileno(stdout), _O_BINARY);  // the text's line ends as the clipboard holds them
  if (!OpenClipboard(nullptr)) return 1;
  if (HANDLE drop = GetClipboardData(CF_HDROP)) {
    const auto files = static_cast<HDROP>(drop);
    const UINT count = DragQueryFileW(files, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(DragQueryFileW(files, i, nullptr, 0) + 1, L'\0');
      DragQueryFileW(files, i, path.data(), static_cast<UINT>(path.size()));
      std::printf("file: ");
      PrintUtf8(path.c_str());
      std::printf("\n");
    }
  }
  if (HANDLE text = GetClipboardData(CF_UNICODETEXT)) {
    std::printf("text:\n");
    PrintUtf8(static_cast<const wchar_t*>(GlobalLock(text)));
    GlobalUnlock(text);
  }
  CloseClipboard();
  return 0;
}
