/*
 * Serves the results list to views one line a request: rowCount gives its length, capped at
 * INT_MAX and zero while detached, and data cuts a line to kShownBytes for display or returns it
 * whole for WholeLineRole, decoding either through DecodedResultLine with the model's one
 * stateless decoder.
 */
#include "ui/results_model.h"

#include <climits>

#include "conversion/shown_line.h"
#include "ui/shown_name.h"

namespace brisolt {

QStringDecoder Windows1250Decoder() {
  return QStringDecoder("windows-1250", QStringConverter::Flag::Stateless);
}

QString DecodedResultLine(std::string_view line, QStringDecoder& windows1250) {
  const auto size = static_cast<qsizetype>(line.size());
  // A decoder that could not be made falls back to UTF-8, whose invalid bytes then show as
  // replacement characters.
  if (IsUtf8(line) || !windows1250.isValid()) return QString::fromUtf8(line.data(), size);
  return windows1250.decode(QByteArrayView(line.data(), size));
}

ResultsModel::ResultsModel(const ResultsList& results, QObject* parent)
    : QAbstractListModel(parent), results_(results) {}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || detached_) return 0;
  return results_.size() > INT_MAX ? INT_MAX : static_cast<int>(results_.size());
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if ((role != Qt::DisplayRole && role != WholeLineRole) || !index.isValid() ||
      index.row() >= rowCount()) {
    return {};
  }
  const std::string_view line = results_.Line(static_cast<std::size_t>(index.row()));
  if (role == WholeLineRole) return DecodedResultLine(line, windows1250_);
  const ShownLine shown = ShownResultLine(line, kShownBytes);
  const QString text = DecodedResultLine(shown.bytes, windows1250_);
  return shown.cut ? text + QChar(0x2026) : text;
}

}  // namespace brisolt
