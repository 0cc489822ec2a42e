#pragma once

#include <QFont>

namespace brisolt {

// A font of the windows' design, by family and character height in pixels. Families the
// system lacks are drawn with a sans-serif face of similar width.
QFont DesignFont(const char* family, int pixels, bool bold = false, bool underline = false);

}  // namespace brisolt
