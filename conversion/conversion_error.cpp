/*
 * Builds what() by joining a ConversionError's parts, with each name in double quotes, and keeps
 * the parts for Shown(). Each constructor ends in the string form or the parts form, and the
 * cancelled form sets its flag after delegating.
 */
#include "conversion/conversion_error.h"

#include <utility>

namespace brisolt {
namespace {

std::string Joined(const std::vector<ConversionError::Part>& parts) {
  std::string message;
  for (const ConversionError::Part& part : parts) {
    if (part.isName()) {
      // For example, "The output ", Named{"a.txt"}, " is one" joins to: The output "a.txt" is one.
      message.append(1, '"').append(part.text()).append(1, '"');
    } else {
      message += part.text();
    }
  }
  return message;
}

}  // namespace

// A plain message becomes a single text part, so Shown() returns it unchanged.
ConversionError::ConversionError(const std::string& message)
    : std::runtime_error(message), parts_{Part(message)} {}

ConversionError::ConversionError(const char* message) : ConversionError(std::string(message)) {}

ConversionError::ConversionError(std::initializer_list<Part> parts)
    : ConversionError(std::vector<Part>(parts)) {}

ConversionError::ConversionError(std::vector<Part> parts)
    : std::runtime_error(Joined(parts)), parts_(std::move(parts)) {}

ConversionError::ConversionError(CancelledMessage message) : ConversionError(message.text) {
  cancelled_ = true;
}

}  // namespace brisolt
