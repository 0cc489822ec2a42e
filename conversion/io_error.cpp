#include "conversion/io_error.h"

#include <cstring>

namespace brisolt {

std::string IoErrorMessage(std::string_view action, std::string_view name, int error) {
  std::string message = "Cannot ";
  message.append(action).append(" \"").append(name).append("\": ").append(std::strerror(error));
  return message;
}

void ThrowIoError(std::string_view action, std::string_view name, int error) {
  throw ConversionError(IoErrorMessage(action, name, error));
}

}  // namespace brisolt
