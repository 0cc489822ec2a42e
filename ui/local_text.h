#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace brisolt {

// The views hold bytes in the locale's 8-bit encoding; widgets hold QString.
inline QString FromLocalBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string ToLocalBytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace brisolt
