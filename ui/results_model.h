#pragma once

#include <QAbstractListModel>

#include "conversion/results_list.h"

namespace brisolt {

// The library's results list as rows of a list view; lines are decoded only when drawn,
// so a million of them cost no copy.
class ResultsModel : public QAbstractListModel {
  Q_OBJECT
 public:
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

 private:
  const ResultsList& results_;
};

}  // namespace brisolt
