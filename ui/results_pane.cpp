#include "ui/results_pane.h"

#include <sys/stat.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QToolTip>
#include <QtConcurrent>
#include <algorithm>
#include <utility>
#include <vector>

#include "conversion/results_list.h"
#include "ui/results_model.h"
#include "ui/shown_name.h"

namespace brisolt {
namespace {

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
  std::uint64_t bytes = 0;
  for (const auto& [first, last] : rows) {
    if (bytes > limit) break;
    bytes += results.LinesSize(first, last, limit - bytes) + (last - first + 1);
  }
  return bytes;
}

QString Text(const ResultsList& results, const Rows& rows, std::uint64_t bytes,
             const std::atomic<bool>& stop) {
  QStringDecoder windows1250 = Windows1250Decoder();
  QString text;
  text.reserve(static_cast<qsizetype>(bytes));
  for (const auto& [first, last] : rows) {
    results.ForEach(first, last, [&](std::string_view line) {
      text += DecodedResultLine(line, windows1250);
      text += QLatin1Char('\n');
      return !stop;
    });
  }
  return text;
}

}  // namespace

ResultsPane::ResultsPane(QWidget* parent)
    : QTableView(parent), stopCopy_(std::make_shared<std::atomic<bool>>(false)) {
  horizontalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
  setShowGrid(false);
  setCornerButtonEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);

  auto* copy = new QAction(tr("&Copy"), this);
  copy->setShortcut(QKeySequence::Copy);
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
  if (model)
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ResultsPane::StopCopying);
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
  stopCopy_ = std::make_shared<std::atomic<bool>>(false);
  if (bytes <= kCopiedAtOnceBytes) {
    QGuiApplication::clipboard()->setText(Text(results->results(), rows, bytes, *stopCopy_));
    return;
  }
  // The list stays as it is until the next reset, which waits for this copy to stop.
  auto* watcher = new QFutureWatcher<QString>(this);
  connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
    QGuiApplication::clipboard()->setText(watcher->result());
    copy_ = nullptr;
    watcher->deleteLater();
  });
  copy_ = watcher;
  watcher->setFuture(QtConcurrent::run([&list = results->results(), rows, bytes, stop = stopCopy_] {
    return Text(list, rows, bytes, *stop);
  }));
}

void ResultsPane::CopyOutputFile() {
  struct stat file {};
  if (outputFile_.isEmpty() || ::stat(outputFile_.constData(), &file) != 0 ||
      !S_ISREG(file.st_mode)) {
    TellUser(
        tr("More than 16 MB selected, and no output file holds the lines: nothing was "
           "copied"));
    return;
  }
  const QUrl url = FileUrl(outputFile_);
  auto* mime = new QMimeData;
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
