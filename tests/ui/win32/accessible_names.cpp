// accessible_names CAPTION: waits up to ten seconds for a top-level window of that caption
// and prints, as a screen reader reads them through the window system, its client area and
// for each control its id, accessible name, role and place in the client area:
//   Client: WIDTHxHEIGHT
//   Frame: WIDTHxHEIGHT        what the window has around its client area
//   Largest window: WIDTHxHEIGHT
//   ID<TAB>NAME<TAB>ROLE<TAB>LEFT,TOP WIDTHxHEIGHT
// in UTF-8. Status 1 when no such window came, 3 when a control gave no accessible object.
#include <windows.h>
// These build on windows.h.
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

struct Walk {
  HWND window;
  bool failed = false;
};

BOOL CALLBACK PrintControl(HWND control, LPARAM data) {
  Walk& walk = *reinterpret_cast<Walk*>(data);
  if (GetParent(control) != walk.window) return TRUE;  // a control's own parts
  IAccessible* object = nullptr;
  const HRESULT hr = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                                IID_IAccessible, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) {
    std::printf("%d\tno accessible object: %08lx\n", GetDlgCtrlID(control),
                static_cast<unsigned long>(hr));
    walk.failed = true;
    return TRUE;
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::string shownName;
  if (object->get_accName(self, &name) == S_OK && name != nullptr) {
    shownName = Utf8(name, static_cast<int>(SysStringLen(name)));
  }
  SysFreeString(name);
  VARIANT role{};
  std::string shownRole = "?";
  if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) {
    wchar_t text[128] = {};
    const UINT length = GetRoleTextW(static_cast<DWORD>(role.lVal), text, 128);
    shownRole = Utf8(text, static_cast<int>(length));
  }
  VariantClear(&role);
  VARIANT state{};
  if (object->get_accState(self, &state) == S_OK && state.vt == VT_I4 &&
      (state.lVal & STATE_SYSTEM_CHECKED) != 0) {
    shownRole += ", checked";
  }
  object->Release();
  RECT frame{};
  GetWindowRect(control, &frame);
  POINT origin{frame.left, frame.top};
  ScreenToClient(walk.window, &origin);
  std::printf("%d\t%s\t%s\t%ld,%ld %ldx%ld\n", GetDlgCtrlID(control), shownName.c_str(),
              shownRole.c_str(), origin.x, origin.y, frame.right - frame.left,
              frame.bottom - frame.top);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Places in the window's own pixels, whatever the DPI.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  for (int tries = 0; tries < 100; ++tries) {
    if (HWND window = FindWindowW(nullptr, argv[1])) {
      RECT client{};
      GetClientRect(window, &client);
      std::printf("Client: %ldx%ld\n", client.right, client.bottom);
      RECT outer{};
      GetWindowRect(window, &outer);
      std::printf("Frame: %ldx%ld\n", outer.right - outer.left - client.right,
                  outer.bottom - outer.top - client.bottom);
      // The window system makes no window larger than this.
      std::printf("Largest window: %dx%d\n", GetSystemMetrics(SM_CXMAXTRACK),
                  GetSystemMetrics(SM_CYMAXTRACK));
      Walk walk{window};
      EnumChildWindows(window, &PrintControl, reinterpret_cast<LPARAM>(&walk));
      std::fflush(stdout);
      return walk.failed ? 3 : 0;
    }
    Sleep(100);
  }
  return 1;
}
