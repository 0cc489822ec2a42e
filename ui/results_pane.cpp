/*
 * Lays out, draws, selects and scrolls a one-column table's rows by arithmetic on one fixed row
 * height, the vertical bar's value counting rows rather than pixels; TopRow, RowAtY and
 * PageRowCount convert between rows and viewport positions for the overrides. Copying merges the
 * selection into row ranges and measures their bytes, then copies on this thread, copies on a
 * worker thread watched by copy_, or offers the output file. StopCopying must run before the lines
 * change; setModel ties it to each reset.
 */
#include "ui/results_pane.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QtConcurrent>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "conversion/file_system.h"
#include "conversion/results_list.h"
#include "ui/results_model.h"
#include "ui/shown_name.h"

namespace brisolt {
namespace {

// Up to this many bytes, line ends included, are copied on this thread; more, up to
// kMostCopiedBytes, on a worker.
constexpr std::uint64_t kCopiedAtOnceBytes = 1'000'000;  // copied faster than a frame or two

using Rows = std::vector<std::pair<std::size_t, std::size_t>>;  // first and last, in order

// The selected rows as ranges, from the selection's own ranges: a list of every selected row
// would take gigabytes after Ctrl+A on millions of lines.
Rows SelectedRows(const QItemSelection& selection) {
  Rows rows;
  for (const QItemSelectionRange& range : selection) {
    rows.emplace_back(static_cast<std::size_t>(range.top()),
                      static_cast<std::size_t>(range.bottom()));
  }
  // Ranges of an extended selection may overlap or touch; they are sorted, and joined where one
  // starts at most one row past the last end: (0,4), (3,9) and (10,12) become (0,12).
  std::sort(rows.begin(), rows.end());
  Rows merged;
  for (const auto& range : rows) {
    if (!merged.empty() && range.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

// The bytes the rows take with a line end each, counted only until past limit.
std::uint64_t TextBytes(const ResultsList& results, const Rows& rows, std::uint64_t limit) {
  // Each range adds its lines' bytes, given only what is left of limit, plus a line end a row, and
  // the loop stops once past limit; two rows of 10 bytes count 22.
  std::uint64_t bytes = 0;
  for (const auto& [first, last] : rows) {
    if (bytes > limit) break;
    bytes += results.LinesSize(first, last, limit - bytes) + (last - first + 1);
  }
  return bytes;
}

QString Text(const ResultsList& results, const Rows& rows, std::uint64_t bytes,
             const std::atomic<bool>& stop) {
  // Its own decoder, since this may run on a worker and a decoder belongs to one thread.
  QStringDecoder windows1250 = Windows1250Decoder();
  QString text;
  // UTF-8 gives at most one UTF-16 unit a byte and Windows-1250 exactly one, so the byte count is
  // room enough.
  text.reserve(static_cast<qsizetype>(bytes));
  for (const auto& [first, last] : rows) {
    results.ForEach(first, last, [&](std::string_view line) {
      text += DecodedResultLine(line, windows1250);
      text += QLatin1Char('\n');
      // Returns false once StopCopying sets the flag, so that a stopped copy ends early.
      return !stop;
    });
  }
  return text;
}

}  // namespace

// stopCopy_ starts as an unset flag so that StopCopying can always set it, even before any copy.
ResultsPane::ResultsPane(QWidget* parent)
    : QTableView(parent),
      rowHeight_(fontMetrics().height() + 2),
      stopCopy_(std::make_shared<std::atomic<bool>>(false)) {
  horizontalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(rowHeight_);
  setShowGrid(false);
  setCornerButtonEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);

  auto* copy = new QAction(tr("&Copy"), this);
  copy->setShortcut(QKeySequence::Copy);
  // Ctrl+C and Ctrl+A act only while the pane has focus.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &ResultsPane::CopySelectedLines);
  auto* selectAll = new QAction(tr("Select &All"), this);
  selectAll->setShortcut(QKeySequence::SelectAll);
  selectAll->setShortcutContext(Qt::WidgetShortcut);
  connect(selectAll, &QAction::triggered, this, &QTableView::selectAll);
  addActions({copy, selectAll});
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

ResultsPane::~ResultsPane() { StopCopying(); }

// A copy going reads the lines that a reset is about to change: it stops first.
void ResultsPane::setModel(QAbstractItemModel* model) {
  StopCopying();
  QTableView::setModel(model);
  // A section a row would cost the header eight bytes a row; the pane lays its rows out.
  verticalHeader()->setModel(&noRows_);
  // A reset, as ResultsModel::Change begins one, is announced before the list is rewritten;
  // stopping then keeps the worker, which reads the list by reference, from reading lines as they
  // change.
  if (model)
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ResultsPane::StopCopying);
}

int ResultsPane::RowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int ResultsPane::TopRow() const { return verticalScrollBar()->value(); }

// 95 px of 20 px rows holds 4 wholly; a viewport under one row still counts 1, so page steps move.
int ResultsPane::PageRowCount() const { return std::max(1, viewport()->height() / rowHeight_); }

long long ResultsPane::RowAtY(int y) const {
  // Floors for negative y: with 20 px rows, -1 and -20 give -1 and -21 gives -2, where plain
  // division would put -1 on the top row.
  const long long offset = y >= 0 ? y / rowHeight_ : -1 - (-1 - y) / rowHeight_;
  return TopRow() + offset;
}

int ResultsPane::horizontalOffset() const { return horizontalScrollBar()->value(); }

int ResultsPane::WidestLineInView() const {
  const int rows = RowCount();
  if (rows == 0) return 0;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int top = TopRow();
  // maximumViewportSize ignores the scroll bars, so the same rows are measured whether the bar
  // across shows; the last row caps the count.
  const int last = static_cast<int>(
      std::min<long long>(rows - 1, 1LL * top + maximumViewportSize().height() / rowHeight_));
  int widest = 0;
  for (int row = top; row <= last; ++row) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
  }
  return widest;
}

int ResultsPane::verticalOffset() const {
  // Pixels overflow int near 107 million rows of 20 px, so the offset is capped.
  return static_cast<int>(std::min<long long>(INT_MAX, 1LL * TopRow() * rowHeight_));
}

QRect ResultsPane::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model() || index.row() >= RowCount() ||
      index.column() != 0)
    return {};
  // Rows far off screen get a y clamped to half the int range, so QRect arithmetic on it cannot
  // overflow; the width spans at least the viewport.
  const long long y = 1LL * (index.row() - TopRow()) * rowHeight_;
  return QRect(-horizontalOffset(),
               static_cast<int>(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2)),
               std::max(rowWidth_, viewport()->width()), rowHeight_);
}

QModelIndex ResultsPane::indexAt(const QPoint& point) const {
  const long long row = RowAtY(point.y());
  // A click in the empty space under the last row, or beside the viewport, hits nothing.
  if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width() || row >= RowCount())
    return {};
  return model()->index(static_cast<int>(row), 0, rootIndex());
}

void ResultsPane::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.model() != model()) return;
  const int row = index.row();
  const int top = TopRow();
  const int page = PageRowCount();
  int wanted = top;
  switch (hint) {
    case PositionAtTop:
      wanted = row;
      break;
    case PositionAtBottom:
      wanted = row - page + 1;
      break;
    case PositionAtCenter:
      wanted = row - page / 2;
      break;
    case EnsureVisible:
      if (row < top) {
        wanted = row;
      } else if (row >= top + page) {
        wanted = row - page + 1;
      }
      break;
  }
  // wanted may fall outside the range updateGeometries set, and setValue clamps it; with a page of
  // 10, row 50 at PositionAtCenter puts row 45 at the top.
  verticalScrollBar()->setValue(wanted);
}

// As a table of one column moves: Home and End keep the row unless with Ctrl.
QModelIndex ResultsPane::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const int rows = RowCount();
  if (rows == 0) return {};
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return model()->index(0, 0, rootIndex());
  long long row = current.row();
  switch (action) {
    case MoveUp:
    case MovePrevious:
      --row;
      break;
    case MoveDown:
    case MoveNext:
      ++row;
      break;
    case MovePageUp:
      row -= PageRowCount();
      break;
    case MovePageDown:
      row += PageRowCount();
      break;
    case MoveHome:
      if (modifiers & Qt::ControlModifier) row = 0;
      break;
    case MoveEnd:
      if (modifiers & Qt::ControlModifier) row = rows - 1;
      break;
    // Plain Left and Right never get here, as keyPressEvent takes them; the row stays.
    case MoveLeft:
    case MoveRight:
      break;
  }
  row = std::clamp<long long>(row, 0, rows - 1);
  return model()->index(static_cast<int>(row), 0, rootIndex());
}

// Rows from the rectangle's top to its bottom, as the table selects them: nothing where a
// corner is past the rows.
void ResultsPane::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  if (!selectionModel() || rect.isNull()) return;
  const QModelIndex top =
      indexAt(QPoint(std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom())));
  const QModelIndex bottom =
      indexAt(QPoint(std::max(rect.left(), rect.right()), std::max(rect.top(), rect.bottom())));
  if (!top.isValid() || !bottom.isValid()) return;
  selectionModel()->select(QItemSelection(top, bottom), command);
}

QRegion ResultsPane::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const int top = TopRow();
  // Only rows in view count, so millions selected give at most one rectangle a range; top 100,
  // page 10, range 95 to 103: rows 100 to 103 at y 0.
  const int last = top + PageRowCount();  // and the row cut at the bottom
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid() || range.model() != model()) continue;
    const int first = std::max(range.top(), top);
    const int end = std::min(range.bottom(), last);
    if (first > end) continue;
    region +=
        QRect(0, (first - top) * rowHeight_, viewport()->width(), (end - first + 1) * rowHeight_);
  }
  return region;
}

void ResultsPane::updateGeometries() {
  // The table sets both bars for its headers, which hold no rows and a column as wide as the
  // pane: the places scrolled to are kept.
  const int down = verticalScrollBar()->value();
  const int across = horizontalScrollBar()->value();
  QTableView::updateGeometries();  // puts away the corner button and the hidden headers
  const int page = PageRowCount();
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(page);
  // The range ends where the last page fills the view: 1000 rows, page 25, top at most 975; the
  // restored value is clamped to it.
  verticalScrollBar()->setRange(0, std::max(0, RowCount() - page));
  verticalScrollBar()->setValue(down);
  FitAcross();
  horizontalScrollBar()->setValue(across);
}

void ResultsPane::FitAcross() {
  rowWidth_ = WidestLineInView();
  const int width = viewport()->width();
  // Each step across moves three average characters.
  horizontalScrollBar()->setSingleStep(std::max(1, 3 * fontMetrics().averageCharWidth()));
  horizontalScrollBar()->setPageStep(width);
  horizontalScrollBar()->setRange(0, std::max(0, rowWidth_ - width));
}

// Left and Right move along the lines, as in a text field; Home goes back to their start.
void ResultsPane::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left
                                             ? QAbstractSlider::SliderSingleStepSub
                                             : QAbstractSlider::SliderSingleStepAdd);
    event->accept();
    return;
  }
  // Home also returns to the line starts; moveCursor changes the row only with Ctrl.
  if (event->key() == Qt::Key_Home) horizontalScrollBar()->setValue(0);
  QTableView::keyPressEvent(event);
}

// No section a row to lay out: the view's own layout only.
void ResultsPane::doItemsLayout() { QAbstractItemView::doItemsLayout(); }

// The table learns of new rows from its row header; the pane, at once.
void ResultsPane::reset() {
  QTableView::reset();
  // The table's own update follows its row header, which has no rows; the range comes from here.
  updateGeometries();
  viewport()->update();
}

void ResultsPane::rowsInserted(const QModelIndex& parent, int start, int end) {
  QTableView::rowsInserted(parent, start, end);
  updateGeometries();
  viewport()->update();
}

// The scroll bar moves a row a step; other rows in view may hold a longer or shorter line.
void ResultsPane::scrollContentsBy(int dx, int dy) {
  // dy comes in rows, the bar's unit, and is scrolled as pixels, clamped to one row past a
  // viewport, since a longer jump leaves nothing to move and the whole view is drawn anew: 200 px
  // of 20 px rows gives at most 11 rows, 220 px.
  const int most = viewport()->height() / rowHeight_ + 1;
  QAbstractItemView::scrollContentsBy(dx, std::clamp(dy, -most, most) * rowHeight_);
  if (dy != 0) FitAcross();
}

bool ResultsPane::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
      // The pane paints its rows itself, so it keeps the hovered row; -1, an invalid index's row,
      // matches none.
      hoverRow_ = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()).row();
      break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
      hoverRow_ = -1;
      break;
    default:
      break;
  }
  return QTableView::viewportEvent(event);
}

// Each row in view as the table draws a cell: its panel, then the delegate.
void ResultsPane::paintEvent(QPaintEvent* event) {
  const int rows = RowCount();
  if (rows == 0) return;
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QRect area = event->rect();
  // Only rows meeting the damaged area are drawn, clamped to the rows there are.
  const long long first = std::max<long long>(RowAtY(area.top()), 0);
  const long long last = std::min<long long>(RowAtY(area.bottom()), rows - 1);
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const bool alternate = alternatingRowColors();
  for (long long row = first; row <= last; ++row) {
    const QModelIndex index = model()->index(static_cast<int>(row), 0, rootIndex());
    QStyleOptionViewItem cell = option;
    cell.rect = visualRect(index);
    if (alternate) cell.features.setFlag(QStyleOptionViewItem::Alternate, (row & 1) != 0);
    if (selectionModel() && selectionModel()->isSelected(index))
      cell.state |= QStyle::State_Selected;
    if (row == hoverRow_) cell.state |= QStyle::State_MouseOver;
    if (cell.state & QStyle::State_Enabled) {
      if (model()->flags(index) & Qt::ItemIsEnabled) {
        cell.palette.setCurrentColorGroup(QPalette::Normal);
      } else {
        cell.state &= ~QStyle::State_Enabled;
        cell.palette.setCurrentColorGroup(QPalette::Disabled);
      }
    }
    if (focus && index == current) cell.state |= QStyle::State_HasFocus;
    // The panel puts the alternate, selected and hover background under the row; the delegate then
    // draws the text.
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
    itemDelegateForIndex(index)->paint(&painter, cell, index);
  }
}

void ResultsPane::CopySelectedLines() {
  const auto* results = qobject_cast<const ResultsModel*>(model());
  if (!results || !selectionModel()) return;
  const Rows rows = SelectedRows(selectionModel()->selection());
  if (rows.empty()) return;
  StopCopying();
  const std::uint64_t bytes = TextBytes(results->results(), rows, kMostCopiedBytes);
  if (bytes > kMostCopiedBytes) {
    CopyOutputFile();
    return;
  }
  // A fresh flag: the stopped worker keeps its own pointer to the old, set one, while this copy
  // starts unset.
  stopCopy_ = std::make_shared<std::atomic<bool>>(false);
  if (bytes <= kCopiedAtOnceBytes) {
    QGuiApplication::clipboard()->setText(Text(results->results(), rows, bytes, *stopCopy_));
    return;
  }
  // The list stays as it is until the next reset, which waits for this copy to stop.
  auto* watcher = new QFutureWatcher<QString>(this);
  // Runs only for a copy not stopped, since StopCopying deletes the watcher and its pending end.
  connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
    QGuiApplication::clipboard()->setText(watcher->result());
    copy_ = nullptr;
    watcher->deleteLater();
  });
  copy_ = watcher;
  // The list is captured by reference, valid because resets and the destructor stop the copy
  // first; the flag is shared.
  watcher->setFuture(QtConcurrent::run([&list = results->results(), rows, bytes, stop = stopCopy_] {
    return Text(list, rows, bytes, *stop);
  }));
}

void ResultsPane::CopyOutputFile() {
  FileInfo file;
  // A true LookAt result, an empty path or anything but a regular file only tells the user; the
  // clipboard stays.
  if (outputFile_.isEmpty() || LookAt(outputFile_.toStdString(), file) ||
      file.type != FileType::Regular) {
    TellUser(
        tr("More than 16 MB selected, and no output file holds the lines: nothing was "
           "copied"));
    return;
  }
  const QUrl url = FileUrl(outputFile_);
  auto* mime = new QMimeData;
  // A URL list for programs taking dropped files, the path as text for text fields.
  mime->setUrls({url});
  mime->setText(QFile::decodeName(outputFile_));
  // File managers paste a copied file from this.
  mime->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
  QGuiApplication::clipboard()->setMimeData(mime);
  TellUser(tr("More than 16 MB selected: the output file %1 is on the clipboard instead")
               .arg(ShownNameText(outputFile_.toStdString())));
}

void ResultsPane::StopCopying() {
  *stopCopy_ = true;
  if (!copy_) return;
  copy_->waitForFinished();
  delete copy_;
  copy_ = nullptr;
}

void ResultsPane::TellUser(const QString& message) {
  QToolTip::showText(mapToGlobal(rect().center()), PlainToolTip(message), this);
  emit copyMessage(message);
}

}  // namespace brisolt
