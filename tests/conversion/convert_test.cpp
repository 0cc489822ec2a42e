#include "conversion/convert.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/show_files.h"
#include "conversion_fixture.h"

namespace brisolt {
namespace {

using namespace std::string_literals;

const std::string kGoodAb = "\"ab\",2,3,\"4\",5,6,7,8,9,10";

using ConvertTest = testing::ConversionFixture;

struct FileCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> results;
};

class OneFileTest : public ConvertTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(OneFileTest, ConvertsTheLinesTheLoopTakes) {
  dir_.Write("ab01.aqd", GetParam().bytes);
  ListAndConvert();
  EXPECT_EQ(Results(), GetParam().results);
  EXPECT_TRUE(views_.errorList.empty());
  EXPECT_EQ(views_.statusText, "No errors found");
  std::string text;
  for (const auto& line : GetParam().results) text += line + "\r\n";
  EXPECT_EQ(dir_.Read("output.txt"), text);
}

INSTANTIATE_TEST_SUITE_P(
    Loop, OneFileTest,
    ::testing::Values(
        // A single line gives its own result and nothing more.
        FileCase{"SingleLine", kGoodAb + "\r\n", {"AB,D,4,7,8,9,3,10"}},
        FileCase{"SingleLineWithoutLineEnd", kGoodAb, {"AB,D,4,7,8,9,3,10"}},
        FileCase{"SingleLineWithTwoMarkers", "\"ab\",N/A,N/A\r\n", {}},
        FileCase{"SingleLineThenCtrlZ",
                 kGoodAb + "\r\n\x1a"
                           "\"ab\",x\r\n",
                 {"AB,D,4,7,8,9,3,10"}},
        // Inner lines with two markers are dropped; the last line is always converted.
        FileCase{
            "DropsInnerLinesWithTwoMarkers",
            kGoodAb + "\r\n\"x\",N/A,N/A,\"y\"\r\n\"x\",N/A,b,\"y\"\r\n\"z\",N/A,N/A,\"w\"\r\n",
            {"AB,D,4,7,8,9,3,10", "X,D,,,,,B,\"X\",N/A,B,\"Y\"",
             "Z,D,,,,,N/A,\"Z\",N/A,N/A,\"W\""}},
        FileCase{"EmptyLastLine", kGoodAb + "\r\n\r\n", {"AB,D,4,7,8,9,3,10", ",D,,,,,,"}},
        FileCase{"LfAloneIsPartOfTheLine", kGoodAb + "\nq\r\n", {"AB,D,4,7,8,9,3,10\nQ"}},
        FileCase{"CtrlZEndsTheFile",
                 kGoodAb + "\r\nsecond\x1a"
                           "third\r\n",
                 {"AB,D,4,7,8,9,3,10", ",D,,,,,,SECOND"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConvertTest, ChecksEachFirstRecordAgainstTheFileName) {
  dir_.Write("ab01.aqd", "\"aB\",x\r\nlast\r\n");
  dir_.Write("AC02.aqd", "\"AB\",x\r\n");  // key AB, name wants AC
  dir_.Write("a.aqd", "\"A.\",x\r\n");     // one letter: the key is "A."
  dir_.Write("e.aqd", "");                 // an empty first line has an empty key
  dir_.Write("zz.aqd", "zz,\r\n");         // characters 2 and 3, not 1 and 2
  ListAndConvert();

  EXPECT_EQ(views_.errorList, (std::vector<std::string>{"AC02.AQD", "E.AQD", "ZZ.AQD"}));
  // Why each failed: the key of its first record and the one its name asks for.
  ASSERT_EQ(views_.checkFailures.size(), 3u);
  const std::vector<std::vector<std::string>> why = {
      {"AC02.aqd", "AB", "AC"}, {"e.aqd", "", "E."}, {"zz.aqd", "Z,", "ZZ"}};
  for (std::size_t i = 0; i < why.size(); ++i) {
    const CheckFailure& failure = views_.checkFailures[i];
    EXPECT_EQ((std::vector<std::string>{failure.nameOnDisk, failure.recordKey, failure.nameKey}),
              why[i]);
  }
  EXPECT_EQ(views_.statusText, "Errors in 3 files");
  EXPECT_EQ(Results(),
            (std::vector<std::string>{"A.,D,,,,,,\"A.\",X", "AB,D,,,,,,\"AB\",X", ",D,,,,,,LAST"}));
  EXPECT_EQ(views_.countDisplay, "");
  EXPECT_EQ(dir_.Read("output.txt"),
            "A.,D,,,,,,\"A.\",X\r\nAB,D,,,,,,\"AB\",X\r\n,D,,,,,,LAST\r\n");
}

TEST_F(ConvertTest, ResultLinesAreUppercasedInAsciiOnly) {
  std::string bytes, expected;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '\r' || byte == '\x1a' || byte == ',') continue;
    bytes += static_cast<char>(byte);
    expected += static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte);
  }
  dir_.Write("ab01.aqd", "\"ab\",2,3,\"4\",5,6,7,8,9," + bytes + "\r\n");
  ListAndConvert();
  EXPECT_EQ(Results(), (std::vector<std::string>{"AB,D,4,7,8,9,3," + expected}));
}

// The status count is in the table above; a run where every file fails still puts its
// (empty) output in place of an earlier one.
TEST_F(ConvertTest, ARunWhereEveryFileFailsReplacesTheOutputWithAnEmptyOne) {
  dir_.Write("ab01.aqd", "\"xx\"\r\n");
  dir_.Write("output.txt", "earlier\r\n");
  ListAndConvert();
  EXPECT_EQ(views_.statusText, "Errors in 1 files");
  EXPECT_TRUE(views_.results.empty());
  EXPECT_EQ(dir_.Read("output.txt"), "");
}

TEST_F(ConvertTest, RunningTwiceGivesTheSameResultsAndRewritesTheOutput) {
  dir_.Write("ab01.aqd", kGoodAb + "\r\n");
  dir_.Write("output.txt", "old content that is longer than the new one\r\n");
  ListAndConvert();
  const auto first = Results();
  Convert(views_, dir_.path());
  EXPECT_EQ(Results(), first);
  EXPECT_EQ(dir_.Read("output.txt"), "AB,D,4,7,8,9,3,10\r\n");
  EXPECT_EQ(dir_.Listing(), "ab01.aqd output.txt");
}

TEST_F(ConvertTest, OpensTheRealNameOfEveryEntryThatDiffersOnlyInCase) {
  dir_.Write("ab01.aqd", "\"ab\",lower\r\n");
  dir_.Write("AB01.AQD", "\"AB\",upper\r\n");
  ListAndConvert();
  EXPECT_EQ(Results(),
            (std::vector<std::string>{"AB,D,,,,,,\"AB\",UPPER", "AB,D,,,,,,\"AB\",LOWER"}));
}

TEST_F(ConvertTest, OutputNameIsRelativeToTheDirectory) {
  dir_.Write("ab01.aqd", kGoodAb);
  ASSERT_EQ(::mkdir(dir_.PathOf("out").c_str(), 0755), 0);
  views_.outputName = "out/result.csv";
  ListAndConvert();
  EXPECT_EQ(dir_.Read("out/result.csv"), "AB,D,4,7,8,9,3,10\r\n");
}

// The run tells where its output is and what it holds, so that no window asks the system; a
// failed run tells where it was to go, and nothing of what it would hold.
TEST_F(ConvertTest, TellsWhereTheOutputIsAndWhatItHolds) {
  dir_.Write("ab01.aqd", kGoodAb + "\r\n\r\n");
  dir_.Write("ac01.aqd", "\"xx\"\r\n");
  views_.outputName = "out.csv";
  ListAndConvert();
  EXPECT_EQ(views_.writtenOutput.path, dir_.PathOf("out.csv"));
  EXPECT_EQ(views_.writtenOutput.lines, 2u);
  EXPECT_EQ(views_.writtenOutput.bytes, dir_.Read("out.csv").size());

  ASSERT_EQ(::mkdir(dir_.PathOf("ZZ.AQD").c_str(), 0755), 0);
  views_.outputName = dir_.PathOf("elsewhere.csv");
  ConvertExpectingFailure();
  EXPECT_EQ(views_.writtenOutput.path, dir_.PathOf("elsewhere.csv"));
  EXPECT_EQ(views_.writtenOutput.lines, 0u);
  EXPECT_EQ(views_.writtenOutput.bytes, 0u);
}

// An input that cannot be read ends the run: what was gathered stays in the views, the old
// output stays as it was and no temporary file is left.
TEST_F(ConvertTest, ReadFailureKeepsTheOldOutputAndTheGatheredViews) {
  dir_.Write("ab01.aqd", kGoodAb + "\r\n");
  dir_.Write("ac01.aqd", "\"xx\"\r\n");
  ASSERT_EQ(::mkdir(dir_.PathOf("ZZ.AQD").c_str(), 0755), 0);
  dir_.Write("output.txt", "earlier output\r\n");

  EXPECT_EQ(ConvertExpectingFailure(), "Cannot read \"ZZ.AQD\": Is a directory");
  EXPECT_EQ(Results(), (std::vector<std::string>{"AB,D,4,7,8,9,3,10"}));
  EXPECT_EQ(views_.errorList, (std::vector<std::string>{"AC01.AQD"}));
  EXPECT_EQ(views_.statusText, "Errors in 1 files");
  EXPECT_EQ(dir_.Read("output.txt"), "earlier output\r\n");
  EXPECT_EQ(dir_.Listing(), "ZZ.AQD ab01.aqd ac01.aqd output.txt");
}

TEST_F(ConvertTest, AnEntryThatVanishedIsNamedInTheError) {
  ASSERT_EQ(::symlink("nowhere", dir_.PathOf("gone.aqd").c_str()), 0);
  EXPECT_EQ(ConvertExpectingFailure(), "Cannot open \"gone.aqd\": No such file or directory");
  EXPECT_FALSE(dir_.Exists("output.txt"));
  EXPECT_EQ(dir_.Listing(), "gone.aqd");
}

TEST_F(ConvertTest, APipeAmongTheEntriesIsReportedWithoutWaitingForIt) {
  ASSERT_EQ(::mkfifo(dir_.PathOf("pp.aqd").c_str(), 0644), 0);
  EXPECT_EQ(ConvertExpectingFailure(), "Cannot read \"pp.aqd\": Not a regular file");
  EXPECT_EQ(dir_.Listing(), "pp.aqd");
}

TEST_F(ConvertTest, AnEmptyFileListEntryIsAnErrorAndWritesNothing) {
  dir_.Write("ab01.aqd", kGoodAb);
  ShowFiles(views_, dir_.path());
  views_.fileList.assign(1, FileListEntry{});  // what a listing that found nothing leaves
  EXPECT_THROW_MSG(Convert(views_, dir_.path()), ConversionError,
                   "The file list holds an empty entry: no file to convert");
  EXPECT_EQ(dir_.Listing(), "ab01.aqd");
}

TEST_F(ConvertTest, AnEmptyOutputNameIsAnErrorAndChangesNothing) {
  dir_.Write("ab01.aqd", kGoodAb);
  ListAndConvert();
  views_.outputName.clear();
  EXPECT_THROW_MSG(Convert(views_, dir_.path()), ConversionError, "No output file name given");
  EXPECT_EQ(views_.statusText, "No errors found");
  EXPECT_EQ(Results().size(), 1u);
  EXPECT_EQ(dir_.Listing(), "ab01.aqd output.txt");
}

}  // namespace
}  // namespace brisolt
