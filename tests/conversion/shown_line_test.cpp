/*
 * Checks ShownResultLine, which gives at most bound bytes of a result line, whether those bytes
 * read as UTF-8, and whether anything was cut. The cases show that a UTF-8 letter is never split:
 * in "abcdef" followed by the three-byte euro sign, 6 + 3 = 9 bytes pass the bound of 8, so only
 * the 6 bytes before the sign are shown. Bytes that are not UTF-8 are cut at the bound exactly, as
 * "abcdefg\xE8" shows.
 */
#include "conversion/shown_line.h"

#include <gtest/gtest.h>

#include <string>

#include "case_names.h"

namespace brisolt {
namespace {

// name labels the test instance through CaseName; shown, utf8 and cut are the expected parts of
// the result.
struct Case {
  const char* name;
  std::string line;
  std::size_t bound;
  std::string shown;
  bool utf8;
  bool cut;
};

class ShownLineTest : public testing::TestWithParam<Case> {};

TEST_P(ShownLineTest, BytesShownAndHowToDecodeThem) {
  const Case& c = GetParam();
  const ShownLine shown = ShownResultLine(c.line, c.bound);
  EXPECT_EQ(std::string(shown.bytes), c.shown);
  EXPECT_EQ(shown.utf8, c.utf8);
  EXPECT_EQ(shown.cut, c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShownLineTest,
    testing::Values(Case{"short", "ab,1,2", 8, "ab,1,2", true, false},
                    Case{"at the bound", "abcdefgh", 8, "abcdefgh", true, false},
                    Case{"past the bound", "abcdefghij", 8, "abcdefgh", true, true},
                    // "č" is C4 8D: its lead byte alone at the bound would not be UTF-8.
                    Case{"a two-byte letter across the bound", "abcdefg\xC4\x8D", 8, "abcdefg",
                         true, true},
                    Case{"a two-byte letter up to the bound", "abcdef\xC4\x8Dz", 8,
                         "abcdef\xC4\x8D", true, true},
                    Case{"a euro sign across the bound", "abcdef\xE2\x82\xAC", 8, "abcdef", true,
                         true},
                    // "čř" in code page 1250.
                    Case{"code page 1250", "\xE8\xF8,1", 8, "\xE8\xF8,1", false, false},
                    Case{"code page 1250, cut", "abcdefg\xE8\xF8", 8, "abcdefg\xE8", false,
                         true},
                    Case{"code page 1250 before the bound", "\xE8" "bcdefghij", 8,
                         "\xE8" "bcdefgh", false, true}),
    CaseName<Case>);

}  // namespace
}  // namespace brisolt
