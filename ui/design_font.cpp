#include "ui/design_font.h"

#include <QStringList>

namespace brisolt {
namespace {

void AddSubstitutesOnce() {
  static const bool added = [] {
    // Arial's metrics first (Liberation Sans, Arimo): the controls are sized for the designed
    // fonts, whose widths at these sizes are Arial's; the package depends on one of the two.
    const QStringList substitutes = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                     QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
    for (const char* family : {"MS Sans Serif", "Tahoma", "Arial"}) {
      QFont::insertSubstitutions(QString::fromLatin1(family), substitutes);
    }
    return true;
  }();
  Q_UNUSED(added);
}

}  // namespace

QFont DesignFont(const char* family, int pixels, bool bold, bool underline) {
  AddSubstitutesOnce();
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

}  // namespace brisolt
