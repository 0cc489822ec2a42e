#include "conversion/convert_job.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "conversion/show_files.h"
#include "conversion_fixture.h"
#include "fuse_mount.h"

namespace brisolt {
namespace {

// Remembers the thread that reported the end, and lets the test wait for it.
class EndSignal {
 public:
  std::function<void()> Callback() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      thread_ = std::this_thread::get_id();
      ++calls_;
      ended_.notify_all();
    };
  }
  void WaitForEnd() {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return calls_ > 0; });
  }
  int calls() const { return calls_; }
  std::thread::id thread() const { return thread_; }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  int calls_ = 0;
  std::thread::id thread_;
};

class ConvertJobTest : public testing::ConversionFixture {
 protected:
  void SetUp() override {
    dir_.Write("ab01.aqd", "\"ab\",2,3,\"4\",5,6,7,8,9,10\r\n\"x\",2,3,\"y\",5,6,7,8,9,N/A\r\n");
    dir_.Write("zz01.aqd", "\"xx\",fails the check\r\n");
    ShowFiles(views_, dir_.path());
  }
  EndSignal end_;
};

TEST_F(ConvertJobTest, ConvertsTheGivenViewsOnItsOwnThreadAndTellsOnce) {
  ConvertJob job(views_, dir_.path(), end_.Callback());
  job.Start();
  end_.WaitForEnd();
  job.Wait();

  EXPECT_FALSE(job.failure().has_value());
  EXPECT_EQ(end_.calls(), 1);
  EXPECT_NE(end_.thread(), std::this_thread::get_id());
  EXPECT_EQ(views_.errorList, std::vector<std::string>{"ZZ01.AQD"});
  EXPECT_EQ(views_.statusText, "Errors in 1 files");
  EXPECT_EQ(dir_.Read("output.txt"), "AB,D,4,7,8,9,3,10\r\nX,D,Y,7,8,9,3,0\r\n");
  EXPECT_EQ(job.Progress().filesTotal, 2u);
}

// As a user that may run one process only, no thread can be started: the job runs on the
// caller's thread, to the end, and converts all the same. In a child that becomes that user.
TEST_F(ConvertJobTest, WithNoThreadToBeHadTheRunGoesOnOnTheCallersThread) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer needs a thread of its own";
#endif
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become a user with a limit on processes";
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit one{1, 1};
    if (::setgid(4242) != 0 || ::setuid(4242) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) {
      ::_exit(2);
    }
    ConvertJob job(views_, dir_.path(), end_.Callback());
    job.Start();
    const bool ranHere = end_.calls() == 1 && end_.thread() == std::this_thread::get_id();
    const bool converted = !job.failure() && views_.statusText == "Errors in 1 files" &&
                           dir_.Read("output.txt") == "AB,D,4,7,8,9,3,10\r\nX,D,Y,7,8,9,3,0\r\n";
    ::_exit(ranHere && converted ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not run to its end on the caller's thread; 2: no limit";
}

// How many of this process's open files are the one at path, removed.
TEST_F(ConvertJobTest, KeepsTheFailureWithTheNameApart) {
  views_.outputName = "missing/out.txt";
  ConvertJob job(views_, dir_.path(), end_.Callback());
  job.Start();
  job.Wait();

  ASSERT_TRUE(job.failure().has_value());
  const std::string shown =
      job.failure()->Shown([](const std::string& name) { return "<" + name + ">"; });
  EXPECT_EQ(shown.rfind("Cannot create <missing/out.txt>: the folder <", 0), 0u) << shown;
  EXPECT_EQ(end_.calls(), 1);
}

// When a cancel comes: before the run starts, or while the output is saved, held by the
// tests' FUSE file system at the output's sync (a replacing output) or its close.
struct CancelCase {
  const char* what;
  bool earlier;      // an earlier output is there
  const char* hold;  // the file system's option that holds the run, or null
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.what; }

class CancelledJobTest : public ConvertJobTest, public ::testing::WithParamInterface<CancelCase> {};

// The status text says the run was cancelled and what became of the output; a cancel taken
// while the output is saved still leaves the earlier one, or none, and nothing beside it.
TEST_P(CancelledJobTest, KeepsTheEarlierOutputAndSaysSo) {
  const CancelCase& c = GetParam();
  if (c.earlier) dir_.Write("output.txt", "earlier\r\n");
  testing::Gate gate;
  std::vector<std::string> options;
  if (c.hold) options = {c.hold, gate.path()};
  testing::FuseMount mount(dir_.path(), options);
  if (c.hold && !mount.mounted()) GTEST_SKIP() << "needs a FUSE mount (root and /dev/fuse)";
  const std::string& folder = c.hold ? mount.path() : dir_.path();
  ShowFiles(views_, folder);
  {
    ConvertJob job(views_, folder, end_.Callback());
    if (!c.hold) job.Cancel();
    job.Start();
    if (c.hold) {
      gate.WaitUntilHeld();
      job.Cancel();
      gate.Release();
    }
    job.Wait();
    ASSERT_TRUE(job.failure().has_value());
    EXPECT_STREQ(job.failure()->what(), "Conversion cancelled");
    EXPECT_TRUE(job.cancelled());
    EXPECT_EQ(views_.statusText,
              c.earlier ? "Cancelled, old output kept" : "Cancelled, no output written");
  }
  EXPECT_EQ(dir_.Listing(), c.earlier ? "ab01.aqd output.txt zz01.aqd" : "ab01.aqd zz01.aqd");
  if (c.earlier) {
    EXPECT_EQ(dir_.Read("output.txt"), "earlier\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CancelledJobTest,
    ::testing::Values(CancelCase{"before the start, earlier output", true, nullptr},
                      CancelCase{"before the start, no output yet", false, nullptr},
                      CancelCase{"at the sync of a replacing output", true, "--hold-sync"},
                      CancelCase{"at the close of a replacing output", true, "--hold-close"},
                      CancelCase{"at the close of a new output", false, "--hold-close"}));

// A run that fails before it first looks at the cancel asked for is a failure, not a cancel.
TEST_F(ConvertJobTest, AFailureIsNotTakenForACancel) {
  views_.outputName = "missing/out.txt";
  ConvertJob job(views_, dir_.path(), end_.Callback());
  job.Cancel();
  job.Start();
  job.Wait();
  ASSERT_TRUE(job.failure().has_value());
  EXPECT_STRNE(job.failure()->what(), "Conversion cancelled");
  EXPECT_FALSE(job.cancelled());
  EXPECT_EQ(views_.statusText, "");
}

TEST_F(ConvertJobTest, DestroyedWhileRunningItCancelsAndWaits) {
  const std::string line = "\"x\",2,3,\"4\",5,6,7,8,9,10\r\n";
  std::string big = "\"ab\",2,3,\"4\",5,6,7,8,9,10\r\n";
  std::size_t lines = 1;
  for (; big.size() < (32u << 20); ++lines) big += line;
  dir_.Write("ab01.aqd", big);
  dir_.Write("output.txt", "earlier\r\n");
  {
    ConvertJob job(views_, dir_.path(), end_.Callback());
    job.Start();
  }
  EXPECT_EQ(end_.calls(), 1);
  // The cancel almost always comes first; a run that beat it left its whole output.
  const std::string output = dir_.Read("output.txt");
  if (output != "earlier\r\n") {
    EXPECT_EQ(output.size(), lines * std::string("X,D,4,7,8,9,3,10\r\n").size());
  }
  EXPECT_EQ(dir_.Listing(), "ab01.aqd output.txt zz01.aqd");
}

// Two runs filling one output take turns. Where the output can only be filled in place (a user
// who may write the file but not its folder), a job that finds the other run's lock tells why
// it waits in its progress until its turn comes, and then runs as usual.
TEST_F(ConvertJobTest, TellsWhyItWaitsForTheOutputUntilItsTurn) {
  testing::TempDir staging;  // where the results wait; the other user must write it
  ASSERT_EQ(::chmod(staging.path().c_str(), 01777), 0);
  dir_.Write("output.txt", "earlier\r\n");
  ASSERT_EQ(::chmod(dir_.PathOf("output.txt").c_str(), 0666), 0);
  const auto fail = [](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
  };
  EXPECT_EXIT(
      {
        // Root may write any folder, so it becomes nobody; anyone else loses the right.
        const bool root = ::geteuid() == 0;
        if (::chmod(dir_.path().c_str(), root ? 0755 : 0555) != 0) fail("chmod");
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) fail("setuid");
        ::setenv("TMPDIR", staging.path().c_str(), 1);
        // The other run: a lock on the output through an open file of its own.
        const int other = ::open(dir_.PathOf("output.txt").c_str(), O_RDONLY | O_CLOEXEC);
        if (other < 0 || ::flock(other, LOCK_EX) != 0) fail("cannot lock the output");

        ConvertJob job(views_, dir_.path(), end_.Callback());
        job.Start();
        const std::string why = "Waiting for another run to finish writing the output";
        // A run that is never told runs into ctest's timeout.
        while (job.Progress().waiting != why) ::usleep(10000);
        if (dir_.Read("output.txt") != "earlier\r\n") fail("changed while it waited");
        ::close(other);
        job.Wait();
        if (job.failure()) fail(job.failure()->what());
        if (!job.Progress().waiting.empty()) fail("still waiting after its turn came");
        if (dir_.Read("output.txt") != "AB,D,4,7,8,9,3,10\r\nX,D,Y,7,8,9,3,0\r\n") fail("output");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brisolt
