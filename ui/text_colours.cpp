#include "ui/text_colours.h"

#include <algorithm>
#include <cmath>

namespace brisolt {
namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Light when black text stands out on it more than white text does.
bool IsLight(const QColor& background) {
  const double luminance = RelativeLuminance(background);
  return (luminance + 0.05) / 0.05 >= 1.05 / (luminance + 0.05);
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
         0.0722 * Linear(colour.blueF());
}

double ContrastRatio(const QColor& one, const QColor& other) {
  const double a = RelativeLuminance(one);
  const double b = RelativeLuminance(other);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTextColour(const QColor& designed, const QColor& background) {
  if (IsLight(background)) return designed;
  const float hue = designed.hslHueF();
  const float saturation = designed.hslSaturationF();
  // White reaches the contrast on every dark background, so the loop ends there at the latest.
  for (int step = static_cast<int>(std::ceil(designed.lightnessF() * 1000)); step <= 1000; ++step) {
    // Judged as drawn, in 8-bit channels.
    const QColor lighter(QColor::fromHslF(hue, saturation, static_cast<float>(step) / 1000).rgb());
    if (ContrastRatio(lighter, background) >= kReadableContrast) return lighter;
  }
  return QColor(Qt::white);
}

}  // namespace brisolt
