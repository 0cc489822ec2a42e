/*
 * Turns raw name bytes into one-line text that keeps different names apart. CodePointAt decodes
 * one UTF-8 sequence at a time and is the single decoder behind both ShownName and IsUtf8, so what
 * one calls invalid the other does too. ShownName escapes invalid bytes, backslashes and the
 * control and bidirectional points picked by ShownEscaped, and copies everything else as it
 * stands. ShownMessage passes each name in a ConversionError through ShownName in quotes, and
 * NameOnDiskText uses it for the real name beside the shown one.
 */
#include "conversion/shown_name.h"

#include <cstdio>
#include <utility>

#include "conversion/conversion_error.h"

namespace brisolt {
namespace {

// Lies above U+10FFFF, the largest point CodePointAt can return, so it cannot be confused with a
// decoded code point.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point at bytes[at] and the number of its bytes; kNotUtf8 and 1 for a byte that
// starts no valid sequence (an overlong form, a surrogate or beyond U+10FFFF).
std::pair<char32_t, std::size_t> CodePointAt(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t point = 0;
  char32_t smallest = 0;
  // Leads 0xC0 and 0xC1 are left out because they can only begin overlong two-byte forms; leads
  // above 0xF4 would give points past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, smallest = 0x10000;
  } else {
    return {kNotUtf8, 1};
  }
  // A sequence cut short by the end of the bytes rejects only its lead, so each byte after it is
  // judged on its own: a trailing E2 82 shows as \xE2\x82.
  if (bytes.size() - at < length) return {kNotUtf8, 1};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) return {kNotUtf8, 1};
    point = point << 6 | (next & 0x3F);
  }
  // E0 80 80, for example, decodes to 0, which is below 0x800 and so is an overlong form that is
  // rejected.
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return {kNotUtf8, 1};
  }
  return {point, length};
}

bool ShownEscaped(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029 ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

std::string Escape(char32_t point) {
  switch (point) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    default:
      break;
  }
  char escape[8];
  std::snprintf(escape, sizeof escape, point < 0x80 ? "\\x%02X" : "\\u%04X",
                static_cast<unsigned>(point));
  return escape;
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const auto [point, length] = CodePointAt(name, at);
    // A byte that starts no valid sequence is shown as its hex value and the loop moves on by one
    // byte; a lone code page 1250 letter 0xE8 shows as \xE8.
    if (point == kNotUtf8) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(name[at]));
      shown += escape;
    } else if (point == '\\') {
      shown += "\\\\";
    } else if (ShownEscaped(point)) {
      shown += Escape(point);
    } else {
      shown.append(name.substr(at, length));
    }
    at += length;
  }
  return shown;
}

std::string NameOnDiskText(std::string_view shownName, std::string_view nameOnDisk) {
  // An empty name on disk also gives no text, and so does one equal to the shown name.
  if (nameOnDisk.empty() || nameOnDisk == shownName) return {};
  return "Name on disk: " + ShownName(nameOnDisk);
}

std::string ShownMessage(const std::exception& error) {
  if (const auto* failure = dynamic_cast<const ConversionError*>(&error)) {
    return failure->Shown([](const std::string& name) { return '"' + ShownName(name) + '"'; });
  }
  return error.what();
}

std::string WithFullStop(std::string message) {
  // Compared as unsigned so that a UTF-8 final byte (0x80 and up) also gets the stop; a message
  // ending in ')' or '!' stays as it is, while one ending in ':' gets one.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto [point, length] = CodePointAt(bytes, at);
    if (point == kNotUtf8) return false;
    at += length;
  }
  return true;
}

}  // namespace brisolt
