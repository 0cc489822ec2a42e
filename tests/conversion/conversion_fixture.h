#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/views.h"
#include "temp_dir.h"

namespace brisolt::testing {

// A scratch working directory and the views of one window over it.
class ConversionFixture : public ::testing::Test {
 protected:
  // Lists the directory and converts it, as the two buttons do.
  void ListAndConvert();
  // The same, for a run that must fail: the message it failed with.
  std::string ConvertExpectingFailure();
  std::vector<std::string> Results() const;

  TempDir dir_;
  MainViews views_;
};

}  // namespace brisolt::testing
