#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/views.h"
#include "temp_dir.h"

// Checks that statement throws ExceptionType with exactly message as what(), as {fmt}'s
// EXPECT_THROW_MSG does; the test goes on either way.
#define EXPECT_THROW_MSG(statement, ExceptionType, message)                      \
  do {                                                                           \
    try {                                                                        \
      statement;                                                                 \
      ADD_FAILURE() << "no " #ExceptionType " from " #statement;                 \
    } catch (const ExceptionType& thrown) {                                      \
      EXPECT_EQ(std::string(thrown.what()), std::string(message)) << #statement; \
    }                                                                            \
  } while (false)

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
