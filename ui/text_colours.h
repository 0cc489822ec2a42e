#pragma once

#include <QColor>

namespace brisolt {

// Relative luminance and contrast ratio as the Web Content Accessibility Guidelines
// define them.
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& one, const QColor& other);

inline constexpr double kReadableContrast = 4.5;

// The designed text colour where the background is light; where it is dark, the same hue
// made just light enough to reach kReadableContrast against it.
QColor ReadableTextColour(const QColor& designed, const QColor& background);

}  // namespace brisolt
