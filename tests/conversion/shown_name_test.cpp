/*
 * Checks the text helpers that put names and messages on screen: ShownName escapes what would not
 * show as itself, NameOnDiskText adds the real name only where it differs, ShownMessage quotes the
 * named parts of a ConversionError, and WithFullStop ends a message. Each table case gives an
 * input and the exact text expected.
 */
#include "conversion/shown_name.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "conversion/conversion_error.h"

namespace brisolt {
namespace {

struct Shown {
  std::string name;
  std::string shown;
};

class ShownNameTest : public testing::TestWithParam<Shown> {};

TEST_P(ShownNameTest, OnOneLineAndToldApart) {
  EXPECT_EQ(ShownName(GetParam().name), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownNameTest,
    testing::Values(Shown{"AB01.AQD", "AB01.AQD"}, Shown{"\xC4\x8D.aqd", "\xC4\x8D.aqd"},
                    Shown{"a\nb\tc", "a\\nb\\tc"}, Shown{"\x1B]0;x\x7F", "\\x1B]0;x\\x7F"},
                    Shown{"\xE8.aqd", "\\xE8.aqd"}, Shown{"\\xE8.aqd", "\\\\xE8.aqd"},
                    Shown{"ab\xE2\x80\xAE" "dqa", "ab\\u202Edqa"},
                    Shown{"\xC0\xAF", "\\xC0\\xAF"}, Shown{"\xED\xA0\x80", "\\xED\\xA0\\x80"}));

// The on-disk name is shown escaped, and an empty name on disk gives no text.
TEST(ShownNameTest, NameOnDiskOnlyWhereItDiffers) {
  EXPECT_EQ(NameOnDiskText("AB01.AQD", "ab01.aqd"), "Name on disk: ab01.aqd");
  EXPECT_EQ(NameOnDiskText("A\\nB.AQD", "a\nb.aqd"), "Name on disk: a\\nb.aqd");
  EXPECT_EQ(NameOnDiskText("AB01.AQD", "AB01.AQD"), "");
  EXPECT_EQ(NameOnDiskText("AB01.AQD", ""), "");
}

// Only the Named parts are quoted and escaped; the text of any other exception is given back
// unchanged.
TEST(ShownNameTest, AMessageQuotesItsNamesAsShown) {
  EXPECT_EQ(ShownMessage(ConversionError({"Cannot read ", Named{"a\nb.aqd"}, ": gone"})),
            "Cannot read \"a\\nb.aqd\": gone");
  EXPECT_EQ(ShownMessage(std::runtime_error("plain \n")), "plain \n");
}

struct Stop {
  std::string message;
  std::string shown;
};

class FullStopTest : public testing::TestWithParam<Stop> {};

TEST_P(FullStopTest, AfterALastByteThatSortsAfterIt) {
  EXPECT_EQ(WithFullStop(GetParam().message), GetParam().shown);
}

// The cases fit a stop after a last byte that sorts above '.', compared as unsigned: 's', '3', '/'
// (0x2F) and the final A9 of "café" get one, while '.', '-' and '"' do not, and an empty message
// stays empty.
INSTANTIATE_TEST_SUITE_P(Messages, FullStopTest,
                         testing::Values(Stop{"no files", "no files."}, Stop{"code 3", "code 3."},
                                         Stop{"/tmp/", "/tmp/."}, Stop{"done.", "done."},
                                         Stop{"a-", "a-"}, Stop{"\"x\"", "\"x\""},
                                         Stop{"caf\xC3\xA9", "caf\xC3\xA9."}, Stop{"", ""}));

}  // namespace
}  // namespace brisolt
