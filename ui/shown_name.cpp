/*
 * Qt-facing helpers: they turn shown names into QStrings, wrap tooltips as escaped rich text, and
 * build file URLs from raw path bytes.
 */
#include "ui/shown_name.h"

#include <QFile>

namespace brisolt {

QString ShownNameText(std::string_view name) { return QString::fromStdString(ShownName(name)); }

QString NameOnDiskLine(std::string_view shownName, std::string_view nameOnDisk) {
  return QString::fromStdString(NameOnDiskText(shownName, nameOnDisk));
}

// Qt's own plain-text conversion lets the tooltip wrap a line at its spaces.
QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) return text;
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}

QUrl FileUrl(const QByteArray& path) {
  const QString decoded = QFile::decodeName(path);
  // The decoded name is used only if encoding it gives back the same bytes; otherwise the raw
  // bytes are percent-encoded, with '/' kept as a separator.
  if (QFile::encodeName(decoded) == path) return QUrl::fromLocalFile(decoded);
  return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

}  // namespace brisolt
