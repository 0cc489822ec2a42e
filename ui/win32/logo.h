#pragma once

#include <windows.h>

namespace brisolt {

// The logo drawn for dpi, 160 x 50 pixels as designed, scaled: from the bitmap made for that
// DPI where there is one, else shrunk from the next larger one.
HBITMAP LoadLogo(UINT dpi);

}  // namespace brisolt
