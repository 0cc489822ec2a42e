#include "ui/results_model.h"

#include <climits>

#include "ui/local_text.h"

namespace brisolt {

ResultsModel::ResultsModel(const ResultsList& results, QObject* parent)
    : QAbstractListModel(parent), results_(results) {}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return results_.size() > INT_MAX ? INT_MAX : static_cast<int>(results_.size());
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if ((role != Qt::DisplayRole && role != WholeLineRole) || !index.isValid() ||
      index.row() >= rowCount()) {
    return {};
  }
  const std::string_view line = results_.Line(static_cast<std::size_t>(index.row()));
  if (role == WholeLineRole || line.size() <= kShownBytes) return FromLocalBytes(line);
  return FromLocalBytes(line.substr(0, kShownBytes)) + QChar(0x2026);
}

}  // namespace brisolt
