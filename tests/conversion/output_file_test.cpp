// How the run's output file is put in place, and what a failure leaves behind.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "conversion/conversion_error.h"
#include "conversion/convert.h"
#include "conversion/show_files.h"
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

TEST_F(OutputFileTest, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsRead) {
  ASSERT_EQ(::link(dir_.PathOf("ab01.aqd").c_str(), dir_.PathOf("copy.txt").c_str()), 0);
  ASSERT_EQ(::symlink("ab01.aqd", dir_.PathOf("link.txt").c_str()), 0);
  for (const char* name : {"ab01.aqd", "./ab01.aqd", "copy.txt", "link.txt"}) {
    ShowFiles(views_, dir_.path());
    views_.statusText = "earlier status";
    views_.outputName = name;
    EXPECT_THROW_MSG(Convert(views_, dir_.path()), ConversionError,
                     "The output \"" + std::string(name) + "\" is one of the files to convert");
    EXPECT_EQ(views_.statusText, "earlier status") << name;
    EXPECT_EQ(dir_.Read("ab01.aqd"), kRecord + kRecord) << name;
  }
  EXPECT_EQ(dir_.Listing(), "ab01.aqd copy.txt link.txt");
}

// Temporary names do not lengthen the output's name, which may take all 255 bytes.
TEST_F(OutputFileTest, NamesUpToTheLongestAFolderTakesAreMadeAndReplaced) {
  for (const std::size_t length : {242, 255}) {
    const std::string name(length, 'o');
    views_.outputName = name;
    ListAndConvert();  // made
    dir_.Write(name, "old");
    ListAndConvert();  // replaced
    EXPECT_EQ(dir_.Read(name), kResult + kResult);
    EXPECT_EQ(dir_.Listing(), "ab01.aqd " + name);
    ASSERT_EQ(::unlink(dir_.PathOf(name).c_str()), 0);
  }
}

// The seam between the finished output and putting it in place: when what runs there fails,
// the run fails with it, and neither the earlier output nor a temporary file is changed or
// left.
TEST_F(OutputFileTest, AFailureJustBeforeTheOutputIsInPlaceLeavesTheEarlierOne) {
  for (const bool earlier : {true, false}) {
    if (earlier) dir_.Write("output.txt", "earlier output\r\n");
    ShowFiles(views_, dir_.path());
    std::string seen;
    const auto tellFails = [&] {
      seen = views_.statusText + "|" + (earlier ? dir_.Read("output.txt") : "");
      throw ConversionError("Cannot write \"standard output\": No space left on device");
    };
    EXPECT_THROW_MSG(Convert(views_, dir_.path(), nullptr, tellFails), ConversionError,
                     "Cannot write \"standard output\": No space left on device");
    EXPECT_EQ(seen, earlier ? "No errors found|earlier output\r\n" : "No errors found|");
    EXPECT_EQ(dir_.Listing(), earlier ? "ab01.aqd output.txt" : "ab01.aqd");
    if (earlier) {
      EXPECT_EQ(dir_.Read("output.txt"), "earlier output\r\n");
      ASSERT_EQ(::unlink(dir_.PathOf("output.txt").c_str()), 0);
    }
  }
}

// Whose the earlier output is, its mode, who replaces it, and what the new output then is.
constexpr uid_t kTheRunsOwn = static_cast<uid_t>(-1);  // the user or group of the run
constexpr uid_t kOtherUser = 4242;
struct ReplacedModeCase {
  const char* what;
  unsigned mode;
  uid_t owner;
  gid_t group;
  bool byOtherUser;  // replaced by kOtherUser, who may not give a file away
  unsigned keptMode;
  uid_t keptOwner;
  gid_t keptGroup;
  bool results;  // whether the run writes any
};

void PrintTo(const ReplacedModeCase& c, std::ostream* out) { *out << c.what; }

std::string Octal(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "0%o", mode);
  return text;
}

class ReplacedModeTest : public OutputFileTest,
                         public ::testing::WithParamInterface<ReplacedModeCase> {};

// The mode is given in full, with its set-ID and sticky bits, where the owner and group stay
// too; a set-ID bit never goes to an owner or group other than the earlier output's.
TEST_P(ReplacedModeTest, AReplacedFileKeepsItsModeOwnerAndGroupWhereTheProcessMay) {
  const ReplacedModeCase& c = GetParam();
  const bool needsRoot = c.owner != kTheRunsOwn || (c.mode & 07000) != 0 || c.byOtherUser;
  if (needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  if (!c.results) dir_.Write("ab01.aqd", "\"zz\",fails the check\r\n");
  const std::string output = dir_.PathOf("output.txt");
  dir_.Write("output.txt", "old");
  const uid_t owner = c.owner == kTheRunsOwn ? ::geteuid() : c.owner;
  const gid_t group = c.group == kTheRunsOwn ? ::getegid() : c.group;
  ASSERT_EQ(::chown(output.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(output.c_str(), c.mode), 0);
  if (c.byOtherUser) {
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    EXPECT_EXIT(
        {
          if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 ||
              ::setuid(kOtherUser) != 0) {
            std::_Exit(2);
          }
          ListAndConvert();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  } else {
    ListAndConvert();
  }
  struct stat info {};
  ASSERT_EQ(::stat(output.c_str(), &info), 0);
  EXPECT_EQ(Octal(info.st_mode & 07777), Octal(c.keptMode));
  EXPECT_EQ(info.st_uid, c.keptOwner == kTheRunsOwn ? ::geteuid() : c.keptOwner);
  EXPECT_EQ(info.st_gid, c.keptGroup == kTheRunsOwn ? ::getegid() : c.keptGroup);
  EXPECT_EQ(dir_.Read("output.txt"), c.results ? kResult + kResult : "");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReplacedModeTest,
    ::testing::Values(
        ReplacedModeCase{"own, 0604", 0604, kTheRunsOwn, kTheRunsOwn, false, 0604, kTheRunsOwn,
                         kTheRunsOwn, true},
        ReplacedModeCase{"own, set-group-ID", 02755, kTheRunsOwn, kTheRunsOwn, false, 02755,
                         kTheRunsOwn, kTheRunsOwn, true},
        ReplacedModeCase{"own, sticky", 01644, kTheRunsOwn, kTheRunsOwn, false, 01644,
                         kTheRunsOwn, kTheRunsOwn, true},
        ReplacedModeCase{"own, set-user-ID", 04755, kTheRunsOwn, kTheRunsOwn, false, 04755,
                         kTheRunsOwn, kTheRunsOwn, true},
        // The owner and group are given back before the mode: changing them clears the
        // set-ID bits.
        ReplacedModeCase{"nobody's, 0640", 0640, 65534, 65534, false, 0640, 65534, 65534, true},
        ReplacedModeCase{"nobody's, every bit", 07755, 65534, 65534, false, 07755, 65534, 65534,
                         true},
        ReplacedModeCase{"nobody's in root's group, set-user-ID", 04755, 65534, 0, false, 04755,
                         65534, 0, true},
        // Another user makes the new file their own: its set-ID bits would lend that user's
        // rights, also where no write of results clears them.
        ReplacedModeCase{"nobody's, every bit, by another user", 07755, 65534, 65534, true,
                         01755, kOtherUser, kOtherUser, true},
        ReplacedModeCase{"nobody's, every bit, by another user, no results", 07755, 65534,
                         65534, true, 01755, kOtherUser, kOtherUser, false}));

TEST_F(OutputFileTest, APipeThatNoOneReadsIsReportedAtOnce) {
  ASSERT_EQ(::mkfifo(dir_.PathOf("out.fifo").c_str(), 0644), 0);
  views_.outputName = "out.fifo";
  EXPECT_EQ(ConvertExpectingFailure(), "Cannot create \"out.fifo\": no process is reading it");
  EXPECT_EQ(views_.results.size(), 0u);
}

TEST_F(OutputFileTest, APipeWithAReaderGetsTheResults) {
  ASSERT_EQ(::mkfifo(dir_.PathOf("out.fifo").c_str(), 0644), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(dir_.PathOf("out.fifo"), std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  views_.outputName = "out.fifo";
  // The reader has the pipe open once opening it for writing no longer fails.
  for (;;) {
    try {
      ListAndConvert();
      break;
    } catch (const ConversionError& error) {
      ASSERT_NE(std::string(error.what()).find("no process is reading"), std::string::npos)
          << error.what();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  reader.join();
  EXPECT_EQ(received, kResult + kResult);
}

}  // namespace
}  // namespace brisolt

namespace brisolt {
namespace {

// A file that may be written in a directory that may not: the output cannot be replaced, so it
// is filled in place, but only once the run has succeeded.
class UnwritableDirectoryTest : public OutputFileTest {
 protected:
  // The results wait in the temporary folder, which the other user must be able to write
  // whatever $TMPDIR this test runs under.
  void SetUp() override {
    OutputFileTest::SetUp();
    ASSERT_EQ(::chmod(staging_.path().c_str(), 01777), 0);
  }

  // As nobody where the test runs as root, with temporaryFolder_ as $TMPDIR.
  void BecomeOtherUser() const {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
    ::setenv("TMPDIR", temporaryFolder_.c_str(), 1);
  }

  // In a child process that can no longer write into the directory, runs check; its result
  // becomes the child's exit status.
  template <class Check>
  void AsUserWithoutWriteAccess(Check check) {
    dir_.Write("output.txt", "earlier output\r\n");
    ASSERT_EQ(::chmod(dir_.PathOf("output.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    EXPECT_EXIT(
        {
          if (::geteuid() != 0 && ::chmod(dir_.path().c_str(), 0555) != 0) std::_Exit(3);
          BecomeOtherUser();
          std::_Exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }

  testing::TempDir staging_;
  std::string temporaryFolder_ = staging_.path();
};

TEST_F(UnwritableDirectoryTest, FillsTheFileInPlaceAfterASuccessfulRun) {
  AsUserWithoutWriteAccess([this] {
    ListAndConvert();
    return dir_.Read("output.txt") == kResult + kResult && dir_.Listing() == "ab01.aqd output.txt";
  });
}

TEST_F(UnwritableDirectoryTest, AShorterResultLeavesNothingOfTheLongerFile) {
  AsUserWithoutWriteAccess([this] {
    std::ofstream(dir_.PathOf("output.txt"), std::ios::trunc) << std::string(5000, 'x');
    ListAndConvert();
    return dir_.Read("output.txt") == kResult + kResult;
  });
}

// The kernel copies the waiting results over the file where both are on one file system; from
// a tmpfs it refuses, and the read and write loop does it. Either way the file holds exactly
// the results, over more than one block of the loop, and the longer old bytes are gone.
TEST_F(UnwritableDirectoryTest, FillsInPlaceWhetherOrNotTheKernelCopies) {
  struct stat output {
  }, shared{};
  ASSERT_EQ(::stat(dir_.path().c_str(), &output), 0);
  if (::stat("/dev/shm", &shared) != 0 || shared.st_dev == output.st_dev) {
    GTEST_SKIP() << "needs /dev/shm on a file system of its own";
  }
  char sharedFolder[] = "/dev/shm/brisolt-test-XXXXXX";
  ASSERT_NE(::mkdtemp(sharedFolder), nullptr);
  ASSERT_EQ(::chmod(sharedFolder, 01777), 0);
  std::string records, results;
  for (int i = 0; i < 60000; ++i) records += kRecord, results += kResult;  // over 1 MiB
  for (const std::string& folder : {staging_.path(), std::string(sharedFolder)}) {
    SCOPED_TRACE(folder);
    temporaryFolder_ = folder;
    dir_.Write("ab01.aqd", records);
    AsUserWithoutWriteAccess([&] {
      std::ofstream(dir_.PathOf("output.txt"), std::ios::trunc) << std::string(2000000, 'o');
      ListAndConvert();
      return dir_.Read("output.txt") == results;
    });
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  }
  ::rmdir(sharedFolder);
}

TEST_F(UnwritableDirectoryTest, ATemporaryFolderThatIsNotThereIsNamed) {
  temporaryFolder_ = "/nonexistent/brisolt";
  AsUserWithoutWriteAccess([this] {
    return ConvertExpectingFailure() ==
               "Cannot create \"output.txt\": the temporary folder \"/nonexistent/brisolt\" "
               "does not exist" &&
           dir_.Read("output.txt") == "earlier output\r\n";
  });
}

// A disk too full for the results: the room is asked for before the first byte changes, so
// the earlier output stays whole. A small tmpfs is the full disk.
TEST_F(UnwritableDirectoryTest, AFullDiskLeavesTheFileAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
  testing::TempDir mountPoint;
  if (::mount("brisolt-test", mountPoint.path().c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  std::string many;
  for (int i = 0; i < 20000; ++i) many += kRecord;  // about 400 kB of results
  dir_.Write("ab01.aqd", many);
  const std::string output = mountPoint.PathOf("output.txt");
  const std::string old(100000, 'o');
  std::ofstream(output, std::ios::binary) << old;
  ASSERT_EQ(::chmod(output.c_str(), 0666), 0);
  views_.outputName = output;
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        BecomeOtherUser();
        const bool kept = ConvertExpectingFailure() ==
                              "Cannot write \"" + output + "\": No space left on device" &&
                          mountPoint.Read("output.txt") == old;
        std::_Exit(kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ::umount(mountPoint.path().c_str());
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
