// How the run's output file is put in place, and what a failure leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion_fixture.h"

namespace brisolt {
namespace {

const std::string kRecord = "\"ab\",2,3,\"4\",5,6,7,8,9,10\r\n";
const std::string kResult = "AB,D,4,7,8,9,3,10\r\n";

class OutputFileTest : public testing::ConversionFixture {
 protected:
  void SetUp() override { dir_.Write("ab01.aqd", kRecord + kRecord); }
  unsigned ModeOf(const std::string& name) const {
    struct stat info {};
    EXPECT_EQ(::stat(dir_.PathOf(name).c_str(), &info), 0);
    return info.st_mode & 07777;
  }
};

TEST_F(OutputFileTest, ANewFileGetsTheUsualPermissionsUnderTheUmask) {
  const mode_t previous = ::umask(027);
  ListAndConvert();
  ::umask(previous);
  EXPECT_EQ(ModeOf("output.txt"), 0640u);
  EXPECT_EQ(dir_.Read("output.txt"), kResult + kResult);
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissions) {
  dir_.Write("output.txt", "old");
  ASSERT_EQ(::chmod(dir_.PathOf("output.txt").c_str(), 0604), 0);
  ListAndConvert();
  EXPECT_EQ(ModeOf("output.txt"), 0604u);
  EXPECT_EQ(dir_.Read("output.txt"), kResult + kResult);
}

TEST_F(OutputFileTest, ALinkStaysALinkAndItsFileIsReplaced) {
  dir_.Write("kept.txt", "old");
  ASSERT_EQ(::symlink("kept.txt", dir_.PathOf("output.txt").c_str()), 0);
  ListAndConvert();
  struct stat info {};
  ASSERT_EQ(::lstat(dir_.PathOf("output.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(dir_.Read("kept.txt"), kResult + kResult);
}

TEST_F(OutputFileTest, ALinkToAFileNotYetThereIsFollowed) {
  ASSERT_EQ(::symlink("made.txt", dir_.PathOf("output.txt").c_str()), 0);
  ListAndConvert();
  struct stat info {};
  ASSERT_EQ(::lstat(dir_.PathOf("output.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(dir_.Read("made.txt"), kResult + kResult);
}

TEST_F(OutputFileTest, ADeviceIsWrittenDirectly) {
  views_.outputName = "/dev/null";
  ListAndConvert();
  EXPECT_EQ(views_.statusText, "No errors found");
  EXPECT_EQ(dir_.Listing(), "ab01.aqd");
}

TEST_F(OutputFileTest, AFullDiskIsReportedAfterTheResultsAreGathered) {
  views_.outputName = "/dev/full";
  EXPECT_EQ(ConvertExpectingFailure(), "Cannot write \"/dev/full\": No space left on device");
  EXPECT_EQ(views_.results.size(), 2u);
  EXPECT_EQ(views_.statusText, "No errors found");
}

TEST_F(OutputFileTest, ADirectoryInTheWayIsReportedAndLeftAlone) {
  ASSERT_EQ(::mkdir(dir_.PathOf("output.txt").c_str(), 0755), 0);
  EXPECT_EQ(ConvertExpectingFailure(), "Cannot create \"output.txt\": Is a directory");
  EXPECT_EQ(dir_.Listing(), "ab01.aqd output.txt");
}

// Found before any input is read, so the run stops at once.
TEST_F(OutputFileTest, AMissingFolderIsNamedAtTheStart) {
  views_.outputName = "no/such/dir/out.txt";
  EXPECT_EQ(ConvertExpectingFailure(), "Cannot create \"no/such/dir/out.txt\": the folder \"" +
                                           dir_.path() + "/no/such/dir\" does not exist");
  EXPECT_EQ(views_.results.size(), 0u);
  EXPECT_EQ(views_.statusText, "");
}

// The file size limit makes a write fail part way through, like a disk that fills up.
TEST_F(OutputFileTest, AWriteFailurePartWayKeepsTheOldOutputAndLeavesNoTemporaryFile) {
  std::string many;
  for (int i = 0; i < 150000; ++i) many += kRecord;  // about 3 MB of results, several blocks
  dir_.Write("ab01.aqd", many);
  dir_.Write("output.txt", "earlier output\r\n");

  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit small = previous;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message = ConvertExpectingFailure();
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(message, "Cannot write \"output.txt\": File too large");
  EXPECT_EQ(dir_.Read("output.txt"), "earlier output\r\n");
  EXPECT_EQ(dir_.Listing(), "ab01.aqd output.txt");
}

}  // namespace
}  // namespace brisolt

namespace brisolt {
namespace {

// A file that may be written in a directory that may not: the output cannot be replaced, so it
// is filled in place, but only once the run has succeeded.
class UnwritableDirectoryTest : public OutputFileTest {
 protected:
  // In a child process that can no longer write into the directory, runs check; its result
  // becomes the child's exit status.
  template <class Check>
  void AsUserWithoutWriteAccess(Check check) {
    dir_.Write("output.txt", "earlier output\r\n");
    ASSERT_EQ(::chmod(dir_.PathOf("output.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    EXPECT_EXIT(
        {
          if (::geteuid() == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(3);
          } else if (::chmod(dir_.path().c_str(), 0555) != 0) {
            std::_Exit(3);
          }
          std::_Exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
};

TEST_F(UnwritableDirectoryTest, FillsTheFileInPlaceAfterASuccessfulRun) {
  AsUserWithoutWriteAccess([this] {
    ListAndConvert();
    return dir_.Read("output.txt") == kResult + kResult && dir_.Listing() == "ab01.aqd output.txt";
  });
}

TEST_F(UnwritableDirectoryTest, LeavesTheFileAsItWasAfterAFailedRun) {
  ASSERT_EQ(::mkdir(dir_.PathOf("ZZ.AQD").c_str(), 0755), 0);
  AsUserWithoutWriteAccess([this] {
    return ConvertExpectingFailure() == "Cannot read \"ZZ.AQD\": Is a directory" &&
           dir_.Read("output.txt") == "earlier output\r\n";
  });
}

}  // namespace
}  // namespace brisolt
