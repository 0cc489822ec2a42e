#pragma once

#include <stdexcept>
#include <string>

namespace brisolt {

// Every failure of a command; the message is exactly what the user is shown.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace brisolt
