/*
 * A list widget that paints a placeholder hint on its viewport while no entry has text, placed
 * below the first entry when one exists.
 */
#include "ui/file_list_box.h"

#include <QPainter>

namespace brisolt {

FileListBox::FileListBox(const QString& hint, QWidget* parent)
    : QListWidget(parent), hint_(hint) {}

bool FileListBox::ShowsHint() const {
  // One entry with text ends the hint; an empty list shows it.
  for (int row = 0; row < count(); ++row) {
    if (!item(row)->text().isEmpty()) return false;
  }
  return true;
}

// Below where the blank entry sits, so that the two never meet.
void FileListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (!ShowsHint()) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  // With a blank entry the hint starts one pixel below that entry's rectangle, otherwise at the
  // top, inset 4 pixels on every side.
  const int top = count() > 0 ? visualItemRect(item(0)).bottom() + 1 : 0;
  painter.drawText(viewport()->rect().adjusted(4, top + 4, -4, -4),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint_);
}

}  // namespace brisolt
