#pragma once

#include <windows.h>

#include <string>

namespace brisolt {

// Gives control the role (ROLE_SYSTEM_...) and name a screen reader announces; an empty name
// leaves the control's own text. The control answers a reader's WM_GETOBJECT with the window
// system's own accessible object for it, but with this role and name, and a check box's
// checked state: wine's standard objects call every control but an edit "client" and give no
// checked state, and IAccPropServices, which would set the name only, is not in wine.
void Describe(HWND control, LONG role, std::wstring name = {});

}  // namespace brisolt
