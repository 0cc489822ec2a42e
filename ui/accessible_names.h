#pragma once

#include <QString>

class QCheckBox;
class QWidget;

namespace brisolt {

// Screen-reader helpers that know no window; each window names its own controls with them.

// Gives widget the name and description a screen reader announces; an empty one is left as
// Qt makes it (the control's own text). The first call announces every clickable label and
// picture as a link that can be pressed, named by its text unless it has a name of its own.
void Name(QWidget* widget, const QString& name, const QString& description = {});

// The check box's Toggle action clicks it, as the mouse and the Space key do.
void AnnounceToggleAsClick(QCheckBox* box);

}  // namespace brisolt
