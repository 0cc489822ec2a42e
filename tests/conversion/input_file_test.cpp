#include "conversion/input_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "temp_dir.h"

namespace brisolt {
namespace {

using namespace std::string_literals;

// Reads lines until the end of the data, then once more past it.
std::vector<std::string> ReadAll(const testing::TempDir& dir, const std::string& bytes) {
  dir.Write("f.aqd", bytes);
  InputFile input(dir.PathOf("f.aqd"), "F.AQD");
  std::vector<std::string> lines;
  do {
    lines.emplace_back(input.ReadLine());
  } while (!input.AtEnd() && lines.size() < 100);
  EXPECT_EQ(input.ReadLine(), "") << "reading past the end gives an empty line";
  EXPECT_TRUE(input.AtEnd());
  input.Close();
  return lines;
}

struct ReadingCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class ReadingRulesTest : public ::testing::TestWithParam<ReadingCase> {
 protected:
  testing::TempDir dir_;
};

TEST_P(ReadingRulesTest, SplitsLinesAsTheDataFileRulesSay) {
  EXPECT_EQ(ReadAll(dir_, GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ReadingRulesTest,
    ::testing::Values(ReadingCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      ReadingCase{"CrAlone", "a\rb\r", {"a", "b"}},
                      ReadingCase{"LfAloneIsAByte", "a\nb\nc\r\n", {"a\nb\nc"}},
                      ReadingCase{"LfAfterCrLf", "a\r\n\nb", {"a", "\nb"}},
                      ReadingCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                      ReadingCase{"NoFinalLineEnd", "a\r\nb", {"a", "b"}},
                      ReadingCase{"TwoFinalLineEnds", "a\r\n\r\n", {"a", ""}},
                      ReadingCase{"EmptyFile", "", {""}},
                      ReadingCase{"CtrlZEndsTheData",
                                  "a\r\nb\x1a"
                                  "c\r\nd\r\n",
                                  {"a", "b"}},
                      ReadingCase{"CtrlZAfterLineEnd",
                                  "a\r\n\x1a"
                                  "b\r\n",
                                  {"a"}},
                      ReadingCase{"CtrlZFirst",
                                  "\x1a"
                                  "a\r\n",
                                  {""}},
                      ReadingCase{"NulAndHighBytes", "\0\x80\xff\r\n"s, {"\0\x80\xff"s}}),
    [](const auto& test) { return std::string(test.param.name); });

// Lines that end, or whose CR LF splits, right at the edge of a read block.
class BlockEdgeTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  testing::TempDir dir_;
};

TEST_P(BlockEdgeTest, LineEndsAcrossBlocksReadLikeAnyOther) {
  const std::string longLine(GetParam(), 'x');
  EXPECT_EQ(ReadAll(dir_, longLine + "\r\ntail\r\n"), (std::vector<std::string>{longLine, "tail"}));
  EXPECT_EQ(ReadAll(dir_, longLine + "\r\n"), (std::vector<std::string>{longLine}));
  EXPECT_EQ(ReadAll(dir_, longLine + "\r\n\x1a"
                                     "more"),
            (std::vector<std::string>{longLine}));
  EXPECT_EQ(ReadAll(dir_, longLine + "\r\n\ntail"), (std::vector<std::string>{longLine, "\ntail"}));
}

INSTANTIATE_TEST_SUITE_P(AroundTheBlockSize, BlockEdgeTest,
                         ::testing::Values(262141, 262142, 262143, 262144, 262145, 1000000));

TEST(InputFileTest, ReportsTheFileAndTheFailure) {
  testing::TempDir dir;
  try {
    InputFile input(dir.PathOf("missing.aqd"), "MISSING.AQD");
    FAIL() << "opened a missing file";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "Cannot open \"MISSING.AQD\": No such file or directory");
  }
}

}  // namespace
}  // namespace brisolt
