/*
 * Checks ProgressTextsOf, which turns one ConvertProgress snapshot and the seconds elapsed into
 * the texts a progress display shows: what is being done, the name on disk, the counts, the rate,
 * the bar in permille and a busy flag. Each Phase pairs a snapshot with the texts expected for it.
 * Progress builds every snapshot with 2 files and 30,000,000 bytes as totals.
 */
#include "conversion/progress_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_names.h"

namespace brisolt {
namespace {

struct Phase {
  const char* name;
  ConvertProgress progress;
  double seconds;
  std::string doing;
  std::string nameOnDisk;
  std::string count;
  // An empty string and std::nullopt are different expectations: the waiting phase expects an
  // empty rate text, while saving expects no rate at all.
  std::optional<std::string> rate;
  int permille;
  bool busy;
};

ConvertProgress Progress(std::size_t filesDone, std::uint64_t bytesDone, const char* file,
                         const char* onDisk, bool saving = false, const char* waiting = "") {
  ConvertProgress progress;
  progress.filesDone = filesDone;
  progress.filesTotal = 2;
  progress.bytesDone = bytesDone;
  progress.bytesTotal = 30'000'000;
  progress.currentFile = file;
  progress.currentFileOnDisk = onDisk;
  progress.saving = saving;
  progress.waiting = waiting;
  return progress;
}

class ProgressTextsTest : public testing::TestWithParam<Phase> {};

TEST_P(ProgressTextsTest, TextsOfThePhase) {
  const Phase& phase = GetParam();
  const ProgressTexts texts = ProgressTextsOf(phase.progress, phase.seconds);
  EXPECT_EQ(texts.doing, phase.doing);
  EXPECT_EQ(texts.nameOnDisk, phase.nameOnDisk);
  EXPECT_EQ(texts.count, phase.count);
  EXPECT_EQ(texts.rate, phase.rate);
  EXPECT_EQ(texts.permille, phase.permille);
  EXPECT_EQ(texts.busy, phase.busy);
}

// Worked numbers: 10,000,000 bytes in 4 s is 2.5 MB/s, and the 20,000,000 bytes left take 8 s at
// that rate; permille is 10/30 of 1000, so 333. At 15,060,000 bytes the count shows 15.1 MB and
// permille 502. 45,000,000 of 30,000,000 bytes caps the bar at 1000 with 0 s left. The name on
// disk appears only when it differs from the shown name, and a newline or byte E8 is written as an
// escape.
INSTANTIATE_TEST_SUITE_P(
    Phases, ProgressTextsTest,
    testing::Values(
        Phase{"waiting", Progress(0, 0, "", "", false, "Waiting for another run"), 0,
              "Waiting for another run", "", "0 of 2 files, 0.0 of 30.0 MB", "", 0, false},
        Phase{"reading", Progress(0, 10'000'000, "AB01.AQD", "ab01.aqd"), 4, "Reading AB01.AQD",
              "Name on disk: ab01.aqd", "0 of 2 files, 10.0 of 30.0 MB", "2.5 MB/s, 8 s left",
              333, false},
        Phase{"reading a name shown as it is on disk",
              Progress(1, 15'060'000, "CD02.AQD", "CD02.AQD"), 2, "Reading CD02.AQD", "",
              "1 of 2 files, 15.1 of 30.0 MB", "7.5 MB/s, 2 s left", 502, false},
        Phase{"reading a name that is not plain text",
              Progress(0, 0, "A\nB\xE8.AQD", "a\nb\xE8.aqd"), 1, "Reading A\\nB\\xE8.AQD",
              "Name on disk: a\\nb\\xE8.aqd", "0 of 2 files, 0.0 of 30.0 MB", "", 0, false},
        Phase{"saving keeps the reading's rate",
              Progress(2, 30'000'000, "output.txt", "output.txt", true), 20,
              "Saving output.txt\u2026", "", "2 of 2 files, 30.0 of 30.0 MB", std::nullopt, 1000,
              true},
        Phase{"a file that grew fills the bar, no more",
              Progress(2, 45'000'000, "EF04.AQD", "EF04.AQD"), 9, "Reading EF04.AQD", "",
              "2 of 2 files, 45.0 of 30.0 MB", "5.0 MB/s, 0 s left", 1000, false}),
    CaseName<Phase>);

}  // namespace
}  // namespace brisolt
