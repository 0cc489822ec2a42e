/*
 * Lists then converts the scratch directory, returns the message a failing run threw, and copies
 * result lines out of the views for comparison.
 */
#include "conversion_fixture.h"

#include "conversion/conversion_error.h"
#include "conversion/convert.h"
#include "conversion/show_files.h"

namespace brisolt::testing {

void ConversionFixture::ListAndConvert() {
  // The listing fills the views that Convert then works through.
  ShowFiles(views_, dir_.path());
  Convert(views_, dir_.path());
}

std::string ConversionFixture::ConvertExpectingFailure() {
  try {
    ListAndConvert();
  } catch (const ConversionError& error) {
    return error.what();
  }
  // Reached only when no ConversionError was thrown; other exceptions pass through.
  ADD_FAILURE() << "the run did not fail";
  return "";
}

std::vector<std::string> ConversionFixture::Results() const {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < views_.results.size(); ++i)
    lines.emplace_back(views_.results.Line(i));
  return lines;
}

}  // namespace brisolt::testing
