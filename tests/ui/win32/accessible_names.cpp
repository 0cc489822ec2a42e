// accessible_names CAPTION: waits up to ten seconds for a top-level window of that caption
// and prints, as a screen reader reads them through the window system, its client area and
// for each control its id, accessible name, role and place in the client area:
//   Client: WIDTHxHEIGHT
//   Frame: WIDTHxHEIGHT        what the window has around its client area
//   Work area: WIDTHxHEIGHT    of the window's monitor
//   ID<TAB>NAME<TAB>ROLE<TAB>LEFT,TOP WIDTHxHEIGHT
//   ID<TAB>item height: N                       for a list box
//   ID<TAB>column: N of WIDTH, scroll bar: N    for a list view
// With DPI, it first tells the window that it is now on a monitor of that DPI, as the window
// system does when the window moves to another monitor.
// in UTF-8. Status 1 when no such window came, 3 when a control gave no accessible object, 4
// when the DPI could not be told.
#include <windows.h>
// These build on windows.h.
#include <commctrl.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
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
  UINT dpi;  // that the window is drawn for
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
  const int id = GetDlgCtrlID(control);
  std::printf("%d\t%s\t%s\t%ld,%ld %ldx%ld\n", id, shownName.c_str(), shownRole.c_str(), origin.x,
              origin.y, frame.right - frame.left, frame.bottom - frame.top);
  wchar_t kind[64] = {};
  GetClassNameW(control, kind, 64);
  if (lstrcmpiW(kind, L"ListBox") == 0) {
    std::printf("%d\titem height: %d\n", id,
                static_cast<int>(SendMessageW(control, LB_GETITEMHEIGHT, 0, 0)));
  } else if (lstrcmpiW(kind, L"SysListView32") == 0) {
    RECT client{};
    GetClientRect(control, &client);
    std::printf("%d\tcolumn: %d of %ld, scroll bar: %d\n", id,
                static_cast<int>(SendMessageW(control, LVM_GETCOLUMNWIDTH, 0, 0)), client.right,
                GetSystemMetricsForDpi(SM_CXVSCROLL, walk.dpi));
  }
  return TRUE;
}

// The suggested place goes where the window can read it: in its own process.
bool TellDpiChanged(HWND window, UINT dpi) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
  if (process == nullptr) return false;
  RECT suggested{};
  GetWindowRect(window, &suggested);
  void* place = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE);
  const bool written =
      place != nullptr && WriteProcessMemory(process, place, &suggested, sizeof suggested, nullptr);
  if (written) {
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(place));
  }
  if (place != nullptr) VirtualFreeEx(process, place, 0, MEM_RELEASE);
  CloseHandle(process);
  return written;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Places in the window's own pixels, whatever the DPI.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  for (int tries = 0; tries < 100; ++tries) {
    if (HWND window = FindWindowW(nullptr, argv[1])) {
      if (argc == 3 && !TellDpiChanged(window, static_cast<UINT>(_wtoi(argv[2])))) return 4;
      RECT client{};
      GetClientRect(window, &client);
      std::printf("Client: %ldx%ld\n", client.right, client.bottom);
      RECT outer{};
      GetWindowRect(window, &outer);
      std::printf("Frame: %ldx%ld\n", outer.right - outer.left - client.right,
                  outer.bottom - outer.top - client.bottom);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
      std::printf("Work area: %ldx%ld\n", monitor.rcWork.right - monitor.rcWork.left,
                  monitor.rcWork.bottom - monitor.rcWork.top);
      Walk walk{window, argc == 3 ? static_cast<UINT>(_wtoi(argv[2])) : GetDpiForWindow(window)};
      EnumChildWindows(window, &PrintControl, reinterpret_cast<LPARAM>(&walk));
      std::fflush(stdout);
      return walk.failed ? 3 : 0;
    }
    Sleep(100);
  }
  return 1;
}
