#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/convert.h"
#include "conversion/show_files.h"
#include "conversion_fixture.h"

namespace brisolt {
namespace {

using Clock = std::chrono::steady_clock;

// Records every report and asks to stop at the cancelAt-th question (0: never).
class RecordingObserver : public ConvertObserver {
 public:
  explicit RecordingObserver(int cancelAt = 0) : cancelAt_(cancelAt) {}

  void Progress(const ConvertProgress& progress) override {
    reports.push_back(progress);
    times.push_back(Clock::now());
  }
  bool CancelRequested() override { return ++questions == cancelAt_; }

  std::vector<ConvertProgress> reports;
  std::vector<Clock::time_point> times;
  int questions = 0;

 private:
  int cancelAt_;
};

// A file of about size bytes: a good first record, then record lines.
std::string RecordFile(const std::string& key, std::size_t size) {
  std::string bytes = "\"" + key + "\",2,3,\"4\",5,6,7,8,9,10\r\n";
  while (bytes.size() < size) bytes += "\"x\",2,3,\"4\",5,6,7,8,9,10\r\n";
  return bytes;
}

class ConvertObserverTest : public testing::ConversionFixture {
 protected:
  void SetUp() override {
    // Four read blocks each, so that a run asks many times.
    for (const char* key : {"ab", "cd", "ef"}) {
      dir_.Write(std::string(key) + "01.aqd", RecordFile(key, 1 << 20));
    }
    dir_.Write("zz01.aqd", "\"xx\",fails the check\r\n");
    ShowFiles(views_, dir_.path());
  }
};

TEST_F(ConvertObserverTest, ReportsProgressAtMostEvery50ms) {
  RecordingObserver observer;
  Convert(views_, dir_.path(), &observer);

  ASSERT_FALSE(observer.reports.empty());
  const ConvertProgress& first = observer.reports.front();
  EXPECT_EQ(first.filesDone, 0u);
  EXPECT_EQ(first.filesTotal, 4u);
  EXPECT_EQ(first.bytesDone, 0u);
  EXPECT_EQ(first.bytesTotal, 3 * RecordFile("ab", 1 << 20).size() + 22);
  EXPECT_EQ(first.currentFile, "AB01.AQD");
  EXPECT_EQ(first.currentFileOnDisk, "ab01.aqd");
  // The last report comes at once: every file is read and the output is being saved.
  const ConvertProgress& last = observer.reports.back();
  EXPECT_TRUE(last.saving);
  EXPECT_EQ(last.filesDone, 4u);
  EXPECT_EQ(last.currentFile, "output.txt");
  for (std::size_t i = 1; i + 1 < observer.reports.size(); ++i) {
    EXPECT_FALSE(observer.reports[i].saving);
    EXPECT_GE(observer.times[i] - observer.times[i - 1], std::chrono::milliseconds(50));
    EXPECT_GE(observer.reports[i].bytesDone, observer.reports[i - 1].bytesDone);
    EXPECT_LE(observer.reports[i].bytesDone, first.bytesTotal);
  }
  // Once before each file and once for each block read: 4 blocks of 256 KiB a file.
  EXPECT_GE(observer.questions, 4 + 3 * 5);
  EXPECT_EQ(views_.statusText, "Errors in 1 files");
}

TEST_F(ConvertObserverTest, RunWithObserverGivesTheSameOutput) {
  Convert(views_, dir_.path());
  const std::string without = dir_.Read("output.txt");
  RecordingObserver observer;
  Convert(views_, dir_.path(), &observer);
  EXPECT_EQ(dir_.Read("output.txt"), without);
}

struct CancelCase {
  const char* name;
  int cancelAt;                // which question stops the run
  std::size_t resultsAtLeast;  // results the run had made by then
};

class CancelTest : public ConvertObserverTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, StopsLikeAFailureAndKeepsTheEarlierOutput) {
  dir_.Write("output.txt", "earlier\r\n");
  const std::string listing = dir_.Listing();
  RecordingObserver observer(GetParam().cancelAt);
  EXPECT_THROW_MSG(Convert(views_, dir_.path(), &observer), ConversionError,
                   "Conversion cancelled");
  EXPECT_EQ(observer.questions, GetParam().cancelAt);
  EXPECT_EQ(dir_.Read("output.txt"), "earlier\r\n");
  EXPECT_EQ(dir_.Listing(), listing);  // no temporary file left
  EXPECT_GE(views_.results.size(), GetParam().resultsAtLeast);
  EXPECT_TRUE(views_.errorList.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cancel, CancelTest,
    ::testing::Values(CancelCase{"BeforeTheFirstFile", 1, 0}, CancelCase{"InTheFirstBlock", 2, 0},
                      // The second file's first block: the first file's lines are kept.
                      CancelCase{"InTheSecondFile", 8, 20000}),
    [](const auto& test) { return std::string(test.param.name); });

// A line longer than a block is read in several blocks; the run stops inside it.
TEST(ConvertCancel, StopsInsideALineThatSpansBlocks) {
  testing::TempDir dir;
  dir.Write("ab01.aqd", "\"ab\"," + std::string(3 << 20, 'x') + "\r\n");
  MainViews views;
  ShowFiles(views, dir.path());
  RecordingObserver observer(4);
  EXPECT_THROW(Convert(views, dir.path(), &observer), ConversionError);
  EXPECT_EQ(observer.questions, 4);
  EXPECT_EQ(views.results.size(), 0u);
  EXPECT_FALSE(dir.Exists("output.txt"));
}

}  // namespace
}  // namespace brisolt
