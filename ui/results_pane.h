#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

namespace brisolt {

// A read-only text pane that draws only its visible lines: selection with the mouse and
// keyboard, Ctrl+C and the context menu copy the selected lines. A table of one column with
// rows of one fixed height, since that takes a million lines without laying out each one.
class ResultsPane : public QTableView {
  Q_OBJECT
 public:
  explicit ResultsPane(QWidget* parent = nullptr);

  void CopySelectedLines() const;
};

// Rows of one height, as a list box with a fixed item height draws them.
class FixedRowHeight : public QStyledItemDelegate {
 public:
  FixedRowHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height_);
  }

 private:
  int height_;
};

}  // namespace brisolt
