#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <exception>
#include <string>
#include <string_view>

namespace brisolt {

// A file or folder name as every view of the window shows it: on one line, and told apart
// from every other name. Bytes that are not UTF-8 show as \xE8, control characters (C0,
// DEL, C1, the line and paragraph separators, the bidirectional overrides and isolates) as
// \n, \r, \t, \x1B or \u202E, and a backslash as \\; the rest is decoded as UTF-8.
std::string ShownName(std::string_view name);
QString ShownNameText(std::string_view name);

// "Name on disk: ab01.aqd" for an entry whose name on disk is not the one shown; else empty.
QString NameOnDiskLine(std::string_view shownName, std::string_view nameOnDisk);

// A failure as the window words it: each name of a ConversionError in quotes, as ShownName
// shows it; any other exception by its what().
std::string ShownMessage(const std::exception& error);

bool IsUtf8(std::string_view bytes);

// Text for a tooltip, which Qt would take as rich text when it looks like markup: escaped
// inside a rich-text wrapper, so that it always shows as it is, line breaks kept.
QString PlainToolTip(const QString& text);

// The file URL of a path given as bytes: by its decoded name where that names the same
// bytes, else with the bytes percent-encoded, so that the URL names the file that exists.
QUrl FileUrl(const QByteArray& path);

}  // namespace brisolt
