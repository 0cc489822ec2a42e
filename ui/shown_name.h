#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <string_view>

#include "conversion/shown_name.h"

namespace brisolt {

// A name as ShownName shows it, for a widget.
QString ShownNameText(std::string_view name);

// "Name on disk: ab01.aqd" for an entry whose name on disk is not the one shown; else empty.
QString NameOnDiskLine(std::string_view shownName, std::string_view nameOnDisk);

// Text for a tooltip, which Qt would take as rich text when it looks like markup: escaped
// inside a rich-text wrapper, so that it always shows as it is, line breaks kept.
QString PlainToolTip(const QString& text);

// The file URL of a path given as bytes: by its decoded name where that names the same
// bytes, else with the bytes percent-encoded, so that the URL names the file that exists.
QUrl FileUrl(const QByteArray& path);

}  // namespace brisolt
