/*
 * Checks the record helpers: CountMissingValues counts "N/A" markers in a line, ConvertRecord
 * reshapes a comma-separated record into the output's field order, Substring takes a clamped
 * slice, and AsciiUppercase changes only the letters a to z. Worked examples pin down field choice
 * and marker handling. Further tests check that any byte passes through and that long lines and
 * high marker counts are handled.
 */
#include "conversion/record.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/text.h"

namespace brisolt {
namespace {

struct RecordCase {
  std::string line;
  std::size_t markers;
  std::string converted;  // before uppercasing
};

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, CountsMarkersAndReshapes) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(CountMissingValues(c.line), c.markers);
  EXPECT_EQ(ConvertRecord(c.line), c.converted);
}

// From the first case: fields 1 and 4 lose their quotation marks, then come D, fields 7, 8 and 9,
// field 3 and field 10. Lines with fewer than nine commas end with the whole line. One marker that
// is all of field 10 turns it into 0, while " N/A" counts but stays; lowercase n/a is no marker.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, RecordTest,
    ::testing::Values(
        RecordCase{R"("AB",f2,f3,"f4",f5,f6,f7,f8,f9,f10)", 0, "AB,D,f4,f7,f8,f9,f3,f10"},
        RecordCase{"", 0, ",D,,,,,,"}, RecordCase{"abc", 0, ",D,,,,,,abc"},
        RecordCase{"x,y", 0, ",D,,,,,,x,y"},
        RecordCase{R"("AB",f2,f3,"f4",f5,f6,f7,f8,f9)", 0,
                   R"(AB,D,f4,f7,f8,,f3,"AB",f2,f3,"f4",f5,f6,f7,f8,f9)"},
        RecordCase{R"("q1",a,b,"c",d,e,f,g,h,N/A)", 1, "q1,D,c,f,g,h,b,0"},
        RecordCase{R"("q1",a,b,"c",d,e,f,g,h,n/a)", 0, "q1,D,c,f,g,h,b,n/a"},
        RecordCase{R"("q1",a,b,"c",d,e,f,g,h, N/A)", 1, "q1,D,c,f,g,h,b, N/A"},
        RecordCase{R"("ab",N/A,N/A,"x",1,2,3,4,5,6)", 2, "ab,D,x,3,4,5,N/A,6"},
        RecordCase{R"("A",2,3,"4",5,6,7,8,9,10)", 0, "A,D,4,7,8,9,3,10"},
        RecordCase{"AB,2,3,4,5,6,7,8,9,10", 0, ",D,,7,8,9,3,10"},
        // Markers count everywhere, also back to back and inside words.
        RecordCase{"N/AN/A,xN/Ay", 3, "/AN/,D,,,,,,N/AN/A,xN/Ay"},
        // A comma inside quotation marks separates fields like any other.
        RecordCase{R"("a,b",2,3,"4",5,6,7,8,9,10)", 0, ",D,,6,7,8,2,9,10"},
        // Everything after the ninth comma is field 10, further commas included.
        RecordCase{R"("AB",2,3,"4",5,6,7,8,9,10,11,12)", 0, "AB,D,4,7,8,9,3,10,11,12"}));

TEST(RecordTest, KeepsEveryByteButTheFieldsCut) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL inside the literal; without it the string would end there and the
  // test would never reach the bytes after it.
  const std::string line = "\"\xe9\xff\",2,3,\"4\0\x80\",5,6,7,8,9,\x1b"s;
  EXPECT_EQ(ConvertRecord(line), "\xe9\xff,D,4\0\x80,7,8,9,3,\x1b"s);
}

TEST(RecordTest, HandlesLinesFarBeyondTwoHundredFiftyFiveBytes) {
  const std::string wide(300, 'w');
  const std::string line = "\"" + wide + "\",2,3,\"4\",5,6,7,8,9," + wide + "N/A";
  EXPECT_EQ(ConvertRecord(line), wide + ",D,4,7,8,9,3," + wide + "N/A");

  // 256 markers would wrap an 8-bit counter to 0, and 100,000 bytes converts whole.
  std::string markers;
  for (int i = 0; i < 256; ++i) markers += "N/A,";
  EXPECT_EQ(CountMissingValues(markers), 256u);
  const std::string huge = "\"AB\",2,3,\"4\",5,6,7,8,9," + std::string(100000, 'z');
  EXPECT_EQ(ConvertRecord(huge), "AB,D,4,7,8,9,3," + std::string(100000, 'z'));
}

// start and count are signed so that zero and negative values can be passed.
struct SubstringCase {
  std::string s;
  std::ptrdiff_t start;
  std::ptrdiff_t count;
  std::string expected;
};

class SubstringTest : public ::testing::TestWithParam<SubstringCase> {};

TEST_P(SubstringTest, ClampsStartAndCount) {
  const SubstringCase& c = GetParam();
  EXPECT_EQ(Substring(c.s, c.start, c.count), c.expected);
}

// Positions are 1-based: start 2, count 3 of "abcdef" gives "bcd". A start below 1 reads from the
// first byte, a count past the end stops at the end ("def" from 4, 100), and a count of zero or
// less, or a start past the end, gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Rule, SubstringTest,
    ::testing::Values(SubstringCase{"", 1, 5, ""}, SubstringCase{"abcdef", 2, 3, "bcd"},
                      SubstringCase{"abcdef", 0, 2, "ab"}, SubstringCase{"abcdef", -4, 2, "ab"},
                      SubstringCase{"abcdef", 7, 1, ""}, SubstringCase{"abcdef", 6, 1, "f"},
                      SubstringCase{"abcdef", 3, -1, ""}, SubstringCase{"abcdef", 3, 0, ""},
                      SubstringCase{"abcdef", 4, 100, "def"}));

TEST(AsciiUppercaseTest, UppercasesEveryByteOfAnyLength) {
  const std::string pattern = "az{`AZ@\xe1\xfa\x80 m,q";
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string text, expected;
    for (std::size_t i = 0; i < length; ++i) {
      const char c = pattern[i % pattern.size()];
      text += c;
      expected += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    EXPECT_EQ(AsciiUppercase(text), expected) << "length " << length;
  }
}

TEST(AsciiUppercaseTest, ChangesOnlyLowercaseLetters) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::string upper = AsciiUppercase(all);
  ASSERT_EQ(upper.size(), 256u);
  for (int byte = 0; byte < 256; ++byte) {
    const int expected = (byte >= 'a' && byte <= 'z') ? byte - 32 : byte;
    // upper[byte] goes through unsigned char because char may be signed, and then bytes from 128
    // up would compare as negatives.
    EXPECT_EQ(static_cast<unsigned char>(upper[byte]), expected) << "byte " << byte;
  }
}

}  // namespace
}  // namespace brisolt
