// A run in which any one allocation fails, on any of its threads, ends as short of memory with
// the earlier output as it was, or succeeds: it never ends the program or reports a failure
// after putting its output in place.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "conversion/convert_job.h"
#include "conversion/show_files.h"
#include "temp_dir.h"

namespace {

// How many allocations succeed before the next one fails; below zero, none fails.
std::atomic<long> allocationsBeforeFailure{-1};

}  // namespace

void* operator new(std::size_t size) {
  long left = allocationsBeforeFailure.load(std::memory_order_relaxed);
  while (left >= 0 && !allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0) throw std::bad_alloc();
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
// The compiler takes the free below for one of memory from operator new; this new is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace brisolt {
namespace {

// Several batches of lines, so that every thread of the run has its share.
std::string ManyRecords() {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    bytes += "\"ab\",2,3,\"x" + std::to_string(i) + "\",5,6,7,8,9,v\r\n";
  }
  return bytes;
}

class AllocationFailureTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { ::setenv("BRISOLT_PIPELINE", GetParam(), 1); }
  void TearDown() override { ::unsetenv("BRISOLT_PIPELINE"); }
};

TEST_P(AllocationFailureTest, AnyFailedAllocationEndsTheRunAsShortOfMemoryOrNotAtAll) {
  testing::TempDir dir;
  dir.Write("ab01.aqd", ManyRecords());
  const std::string old = "the earlier output\r\n";
  MainViews first;
  ShowFiles(first, dir.path());
  {
    ConvertJob job(first, dir.path(), {});
    job.Start();
    job.Wait();
  }
  const std::string expected = dir.Read("output.txt");
  int failures = 0;
  for (long k = 0;; ++k) {
    ASSERT_LT(k, 100000) << "the run never got past its allocations";
    dir.Write("output.txt", old);
    MainViews views;
    ShowFiles(views, dir.path());
    bool met;
    {
      ConvertJob job(views, dir.path(), {});
      allocationsBeforeFailure = k;
      job.Start();
      job.Wait();
      met = allocationsBeforeFailure.exchange(-1) < 0;
      if (job.failure()) {
        ++failures;
        EXPECT_EQ(std::string(job.failure()->what()).rfind("Not enough memory to convert ", 0), 0u)
            << "allocation " << k << ": " << job.failure()->what();
        EXPECT_EQ(dir.Read("output.txt"), old) << "allocation " << k;
      } else {
        EXPECT_EQ(dir.Read("output.txt"), expected) << "allocation " << k;
      }
    }
    EXPECT_EQ(dir.Listing(), "ab01.aqd output.txt") << "allocation " << k;
    // A run that made fewer allocations than k: every one of them has failed once.
    if (!met) break;
  }
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(ThreadCounts, AllocationFailureTest, ::testing::Values("0", "1", "2"),
                         [](const auto& param) {
                           return std::string(param.param) == "0"   ? std::string("OneThread")
                                  : std::string(param.param) == "1" ? std::string("OneWorker")
                                                                    : std::string("TwoWorkers");
                         });

}  // namespace
}  // namespace brisolt
