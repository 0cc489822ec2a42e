#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisolt {

// A file or folder name inside a message; each front end shows it in its own safe form.
struct Named {
  std::string_view name;
};

// The message of a run that was asked to stop: ConversionError(kCancelledMessage) says
// "Conversion cancelled" and answers cancelled(), which is how a window tells a cancel from a
// failure.
struct CancelledMessage {
  const char* text;
};
inline constexpr CancelledMessage kCancelledMessage{"Conversion cancelled"};

// Every failure of a command. what() is exactly what the user is shown, each name in double
// quotes as its bytes stand; Shown() lets a front end render the names its own way, so that
// control bytes in a name cannot move a terminal's cursor or split a line of a window.
class ConversionError : public std::runtime_error {
 public:
  // One piece of a message: plain text, or a name.
  class Part {
   public:
    Part(const char* text) : text_(text) {}
    Part(std::string_view text) : text_(text) {}
    Part(const std::string& text) : text_(text) {}
    Part(Named named) : text_(named.name), isName_(true) {}
    const std::string& text() const { return text_; }
    bool isName() const { return isName_; }

   private:
    std::string text_;
    bool isName_ = false;
  };

  explicit ConversionError(const std::string& message);
  explicit ConversionError(const char* message);
  ConversionError(std::initializer_list<Part> parts);
  explicit ConversionError(std::vector<Part> parts);
  explicit ConversionError(CancelledMessage message);

  const std::vector<Part>& parts() const { return parts_; }
  // Whether the run ended because it was asked to stop, not by a failure.
  bool cancelled() const { return cancelled_; }

  // The message with each name as showName renders it, quotes included.
  template <class ShowName>
  std::string Shown(ShowName&& showName) const {
    std::string shown;
    for (const Part& part : parts_) shown += part.isName() ? showName(part.text()) : part.text();
    return shown;
  }

 private:
  std::vector<Part> parts_;
  bool cancelled_ = false;
};

}  // namespace brisolt
