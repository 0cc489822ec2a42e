#include "conversion/record_pipeline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "conversion/output_file.h"
#include "conversion/record.h"
#include "conversion/results_list.h"
#include "conversion_fixture.h"

namespace brisolt {
namespace {

// Runs each test with one worker thread and two, without one (BRISOLT_PIPELINE=0), and with the
// reading thread reshaping every second batch itself as it does when the worker is late.
class PipelineTest : public testing::ConversionFixture,
                     public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (*GetParam() == '\0') {
      ::unsetenv("BRISOLT_PIPELINE");
    } else {
      ::setenv("BRISOLT_PIPELINE", GetParam(), 1);
    }
  }
  void TearDown() override { ::unsetenv("BRISOLT_PIPELINE"); }

  // A file of many records, several batches' worth, and the result lines it gives.
  std::vector<std::string> WriteBigFile(const std::string& name, int lines) {
    std::string bytes;
    std::vector<std::string> results;
    for (int i = 0; i < lines; ++i) {
      const std::string n = std::to_string(i);
      bytes += "\"ab\",2,3,\"x" + n + "\",5,6,7,8,9," + (i % 7 == 3 ? "N/A,N/A" : "v" + n) + "\r\n";
      if (i % 7 != 3 || i + 1 == lines) results.push_back("AB,D,X" + n + ",7,8,9,3,V" + n);
      if (i % 7 == 3 && i + 1 == lines) results.back() = "AB,D,X" + n + ",7,8,9,3,N/A,N/A";
    }
    dir_.Write(name, bytes);
    return results;
  }
};

TEST_P(PipelineTest, KeepsTheOrderOfAOneThreadRun) {
  std::vector<std::string> expected = WriteBigFile("ab01.aqd", 40000);
  dir_.Write("ab02.aqd", "\"ab\",2,3,\"4\",5,6,7,8,9,last\r\n");
  const std::vector<std::string> second = WriteBigFile("ab03.aqd", 20001);
  expected.push_back("AB,D,4,7,8,9,3,LAST");
  expected.insert(expected.end(), second.begin(), second.end());
  ListAndConvert();
  EXPECT_EQ(Results(), expected);
  std::string text;
  for (const auto& line : expected) text += line + "\r\n";
  EXPECT_EQ(dir_.Read("output.txt"), text);
  EXPECT_EQ(views_.statusText, "No errors found");
}

// The later file fails to open while the earlier one may still be reshaped: the failure is
// reported only after every line read before it is in the results, as a run one line at a
// time leaves them, and the earlier output stays.
TEST_P(PipelineTest, AFailureOfALaterFileComesAfterTheLinesReadBeforeIt) {
  const std::vector<std::string> expected = WriteBigFile("ab01.aqd", 60000);
  dir_.Write("ac01.aqd", "\"xx\"\r\n");
  ASSERT_EQ(::mkdir(dir_.PathOf("ad01.aqd").c_str(), 0755), 0);
  dir_.Write("ae01.aqd", "\"ae\",2,3,\"4\",5,6,7,8,9,10\r\n");
  dir_.Write("output.txt", "earlier output\r\n");

  EXPECT_EQ(ConvertExpectingFailure(), "Cannot read \"ad01.aqd\": Is a directory");
  EXPECT_EQ(Results(), expected);
  EXPECT_EQ(views_.errorList, (std::vector<std::string>{"AC01.AQD"}));
  EXPECT_EQ(views_.statusText, "Errors in 1 files");
  EXPECT_EQ(dir_.Read("output.txt"), "earlier output\r\n");
  EXPECT_EQ(dir_.Listing(), "ab01.aqd ac01.aqd ad01.aqd ae01.aqd output.txt");
}

// Lines handed on together, with every kind of line end, a few batches' worth, come out
// as each line on its own would: the worker and the reading thread reshape batches side by
// side, and their results still go out in the order the lines came.
TEST_P(PipelineTest, LinesAddedTogetherComeOutLikeLinesAddedOneByOne) {
  static const char* kLineEnds[] = {"\r\n", "\r", "\r\n\r\n", "\r\r\n"};
  std::string lines;
  std::vector<std::string> expected;
  std::string result;
  std::string text;
  const auto line = [&](const std::string& record) {
    if (CountMissingValues(record) < 2) {
      result.assign(result.size(), '\0');
      expected.emplace_back(result.data(), WriteResultLine(record, result));
      text += expected.back() + "\r\n";
    }
  };
  for (int i = 0; lines.size() < 3 * 1024 * 1024; ++i) {
    const std::string n = std::to_string(i);
    // A LF that starts a line after a CR LF is the line's own.
    const bool lfFirst = i % 5 == 4 && lines.back() == '\n';
    const std::string record = i % 5 == 2 ? "N/A,N/A,\"ab\"," + n
                               : lfFirst  ? "\n\"ab\",2,3,\"x" + n + "\",5,6,7,8,9,v" + n
                                          : "\"ab\",2,3,\"x" + n + "\",5,6,7,8,9,v" + n;
    const std::string end = kLineEnds[i % 4];
    lines += record + end;
    line(record);
    if (end.size() > 2 || end == "\r\r\n") line("");  // the empty line between the two
  }
  ResultsList results;
  {
    OutputFile output(dir_.PathOf("out.txt"), "out.txt");
    RecordPipeline records(results, output);
    // Cut after a line end that the next line does not continue, in pieces of every size,
    // each with readable bytes after it.
    std::size_t at = 0;
    for (std::size_t piece = 1; at < lines.size(); piece = piece * 7 % 300007 + 1) {
      std::size_t end = std::min(lines.size(), at + piece);
      while (end < lines.size() && (lines[end - 1] != '\n' || lines[end] == '\r')) ++end;
      const std::string padded = lines.substr(at, end - at) + std::string(16, '#');
      records.AddLines(std::string_view(padded.data(), end - at));
      at = end;
    }
    records.Finish();
    output.Finish();
    output.Commit();
  }
  ASSERT_EQ(results.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(results.Line(i), expected[i]) << i;
  EXPECT_EQ(dir_.Read("out.txt"), text);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWorker, PipelineTest,
                         ::testing::Values("", "1", "2", "0", "alternate"), [](const auto& param) {
                           const std::string setting = param.param;
                           if (setting.empty()) return std::string("AsTheMachineAllows");
                           if (setting == "1") return std::string("Worker");
                           if (setting == "2") return std::string("TwoWorkers");
                           return setting == "0" ? std::string("OneThread")
                                                 : std::string("ReaderHelps");
                         });

// A pipeline given up part way still puts in every line added before, and a second one on
// the same list starts where the first left off.
TEST(RecordPipelineTest, AbandonKeepsEveryLineAddedBefore) {
  testing::TempDir dir;
  ResultsList results;
  {
    OutputFile output(dir.PathOf("out.txt"), "out.txt");
    RecordPipeline records(results, output);
    for (int i = 0; i < 30000; ++i) records.Add("\"ab\",2,3,\"4\",5,6,7,8,9,x", false);
    records.Add("N/AN/A", false);
    records.Add("N/AN/A", true);
    records.Abandon();
  }
  ASSERT_EQ(results.size(), 30001u);
  EXPECT_EQ(results.Line(0), "AB,D,4,7,8,9,3,X");
  EXPECT_EQ(results.Line(30000), ",D,,,,,,N/AN/A");
  EXPECT_FALSE(dir.Exists("out.txt"));
}

}  // namespace
}  // namespace brisolt
