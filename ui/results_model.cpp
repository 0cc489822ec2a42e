#include "ui/results_model.h"

#include <climits>

#include "ui/shown_name.h"

namespace brisolt {

QStringDecoder Windows1250Decoder() {
  return QStringDecoder("windows-1250", QStringConverter::Flag::Stateless);
}

QString DecodedResultLine(std::string_view line, QStringDecoder& windows1250) {
  const auto size = static_cast<qsizetype>(line.size());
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
  if (role == WholeLineRole || line.size() <= kShownBytes) {
    return DecodedResultLine(line, windows1250_);
  }
  // A UTF-8 sequence cut at the bound is left out, so that it does not count as invalid.
  std::size_t end = kShownBytes;
  for (std::size_t back = 1; back <= 3; ++back) {
    const auto byte = static_cast<unsigned char>(line[end - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) end -= back;
    break;
  }
  return DecodedResultLine(line.substr(0, end), windows1250_) + QChar(0x2026);
}

}  // namespace brisolt
