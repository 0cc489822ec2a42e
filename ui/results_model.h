#pragma once

#include <QAbstractListModel>
#include <QStringDecoder>
#include <cstddef>
#include <string_view>

#include "conversion/results_list.h"

namespace brisolt {

QStringDecoder Windows1250Decoder();
// A result line as the pane shows and copies it: UTF-8, or else Windows-1250 through
// windows1250, which belongs to one thread.
QString DecodedResultLine(std::string_view line, QStringDecoder& windows1250);

// The library's results list as rows of a list view; lines are decoded only when drawn,
// so a million of them cost no copy. A row shows at most kShownBytes of its line and an
// ellipsis, since laying out a line of megabytes takes seconds (and of a gigabyte, more
// memory than the text layout can address); WholeLineRole gives the line whole, for copying.
// A line that is not valid UTF-8 is decoded as Windows-1250, the likeliest code page of
// such data; its bytes in the output stay as they are.
class ResultsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr std::size_t kShownBytes = 1000;
  static constexpr int WholeLineRole = Qt::UserRole;

  explicit ResultsModel(const ResultsList& results, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Held while a command rewrites the results list, so that no view reads it half-made.
  class Change {
   public:
    explicit Change(ResultsModel& model) : model_(model) { model_.beginResetModel(); }
    ~Change() { model_.endResetModel(); }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

   private:
    ResultsModel& model_;
  };

  const ResultsList& results() const { return results_; }

  // While a run fills the results on its own thread, the model shows none and reads nothing
  // of them. Set within a Change.
  void SetDetached(bool detached) { detached_ = detached; }

 private:
  const ResultsList& results_;
  bool detached_ = false;
  mutable QStringDecoder windows1250_ = Windows1250Decoder();
};

}  // namespace brisolt
