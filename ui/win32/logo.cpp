/*
 * Loads the logo bitmap suited to a DPI, scaled to 160 by 50 pixels at that DPI.
 */
#include "ui/win32/logo.h"

#include "ui/win32/resources.h"

namespace brisolt {

HBITMAP LoadLogo(UINT dpi) {
  constexpr struct {
    UINT dpi;
    int resource;
  } kBitmaps[] = {{96, kLogoBitmap}, {144, kLogoBitmap150}, {192, kLogoBitmap200}};
  // Above 192 DPI, the 200% bitmap is stretched up.
  int resource = kLogoBitmap200;
  // Takes the first bitmap whose DPI is at least dpi; for example, 120 takes the 144 bitmap,
  // loaded at 200 by 63 pixels.
  for (const auto& bitmap : kBitmaps) {
    if (dpi <= bitmap.dpi) {
      resource = bitmap.resource;
      break;
    }
  }
  const int dpiValue = static_cast<int>(dpi);
  return static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource),
                                         IMAGE_BITMAP, MulDiv(160, dpiValue, 96),
                                         MulDiv(50, dpiValue, 96), LR_DEFAULTCOLOR));
}

}  // namespace brisolt
