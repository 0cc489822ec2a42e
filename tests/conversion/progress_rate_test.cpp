#include "conversion/progress_rate.h"

#include <gtest/gtest.h>

namespace brisolt {
namespace {

ConvertProgress Done(std::uint64_t bytesDone, std::uint64_t bytesTotal) {
  ConvertProgress progress;
  progress.bytesDone = bytesDone;
  progress.bytesTotal = bytesTotal;
  return progress;
}

TEST(ProgressRateTest, RateAndWholeSecondsLeft) {
  const ProgressRate rate = RateOf(Done(10'000'000, 30'000'000), 4);
  EXPECT_TRUE(rate.known);
  EXPECT_DOUBLE_EQ(rate.megabytesPerSecond, 2.5);
  EXPECT_DOUBLE_EQ(rate.secondsLeft, 8);
  EXPECT_DOUBLE_EQ(RateOf(Done(3'000'000, 4'000'000), 2).secondsLeft, 1);  // 0.67 s rounded
}

TEST(ProgressRateTest, UnknownUntilSomethingIsRead) {
  EXPECT_FALSE(RateOf(Done(0, 30'000'000), 4).known);
  EXPECT_FALSE(RateOf(Done(10, 30'000'000), 0).known);
}

// A file that grew while it was read takes the run past its total: nothing is left, not less.
TEST(ProgressRateTest, NothingLeftPastTheTotal) {
  EXPECT_DOUBLE_EQ(RateOf(Done(5'000'000, 4'000'000), 1).secondsLeft, 0);
}

}  // namespace
}  // namespace brisolt
