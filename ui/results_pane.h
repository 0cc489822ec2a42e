#pragma once

#include <QFutureWatcher>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <atomic>
#include <cstdint>
#include <memory>

namespace brisolt {

// A read-only text pane that draws only its visible lines: selection with the mouse and
// keyboard, Ctrl+C and the context menu copy the selected lines. A table of one column with
// rows of one fixed height, laid out by arithmetic: it keeps nothing a row, where a table's
// row header takes eight bytes a row even hidden and of fixed rows (and a list view of uniform
// rows twelve, both measured on 10 million rows), so that tens of millions of lines cost the
// pane nothing. Its row header is given no rows; the pane finds,
// draws, selects and scrolls its rows itself, a row a scroll step. Across, it scrolls to the
// end of the longest line in view (Left, Right and the scroll bar; Home goes back), measured
// anew as other rows come into view: no width is kept a row either.
class ResultsPane : public QTableView {
  Q_OBJECT
 public:
  // More selected text than this goes on the clipboard as the output file instead.
  static constexpr std::uint64_t kMostCopiedBytes = 16'000'000;

  explicit ResultsPane(QWidget* parent = nullptr);
  ~ResultsPane() override;

  void setModel(QAbstractItemModel* model) override;

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  void doItemsLayout() override;
  void reset() override;
  // The height of every row.
  int RowHeight() const { return rowHeight_; }

  // The selected lines as text; a selection of more than kMostCopiedBytes puts the output file
  // there instead and says so. A selection of more than a megabyte is copied from another
  // thread, so that the window goes on meanwhile.
  void CopySelectedLines();
  bool Copying() const { return copy_ && copy_->isRunning(); }
  // Stops a copy going and waits for it; before the lines it reads go away.
  void StopCopying();

  // The output file that holds every line of the pane; empty where none does.
  void SetOutputFile(const QByteArray& path) { outputFile_ = path; }

 signals:
  // A short message on what went on the clipboard, shown beside the pane as well.
  void copyMessage(const QString& message);

 protected:
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  int horizontalOffset() const override;
  void keyPressEvent(QKeyEvent* event) override;
  int verticalOffset() const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void rowsInserted(const QModelIndex& parent, int start, int end) override;

 private:
  int RowCount() const;
  int TopRow() const;
  // The rows wholly in view, at least one.
  int PageRowCount() const;
  // The row at y in the viewport, past the rows or not.
  long long RowAtY(int y) const;
  // The width that the longest line in view takes, drawn; rows in view with the scroll bar
  // across or without it, so that the bar's showing changes nothing of it.
  int WidestLineInView() const;
  // The scroll bar across, to the end of the longest line in view.
  void FitAcross();
  void CopyOutputFile();
  void TellUser(const QString& message);

  const int rowHeight_;
  int rowWidth_ = 0;  // the longest line's in view, at least the viewport's
  QStringListModel noRows_;  // the row header's
  int hoverRow_ = -1;
  QByteArray outputFile_;
  // One a copy: a stopped copy's watcher goes with its pending end, which would otherwise
  // put its cut-short text over the next copy's.
  QFutureWatcher<QString>* copy_ = nullptr;
  std::shared_ptr<std::atomic<bool>> stopCopy_;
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
