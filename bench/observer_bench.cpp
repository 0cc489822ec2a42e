// Times the library's Convert on the ".aqd" files of the working directory without an
// observer and with one (as brisolt-convert and the window give it), in turns, and prints
// the best and the median wall and processor time of each; then how soon a cancel request
// ends a run: observer_bench [RUNS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/convert.h"
#include "conversion/counted_lines.h"
#include "conversion/show_files.h"

namespace {

// Takes every report and question, as a real observer does, and never cancels.
class CountingObserver : public brisolt::ConvertObserver {
 public:
  void Progress(const brisolt::ConvertProgress& progress) override {
    ++reports;
    bytes = progress.bytesDone;
  }
  bool CancelRequested() override {
    ++questions;
    return false;
  }
  long reports = 0;
  long questions = 0;
  unsigned long long bytes = 0;
};

using Clock = std::chrono::steady_clock;

// Processor time of the whole process (every thread), in seconds.
double ProcessorSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Times {
  std::vector<double> wall, processor;
};

void Time(brisolt::MainViews& views, const std::string& directory,
          brisolt::ConvertObserver* observer, Times& times) {
  const double processor = ProcessorSeconds();
  const auto start = Clock::now();
  brisolt::Convert(views, directory, observer);
  times.wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  times.processor.push_back(ProcessorSeconds() - processor);
}

double Best(std::vector<double> values) { return *std::min_element(values.begin(), values.end()); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Print(const char* what, const Times& times) {
  std::printf("%-20s wall: best %.3f s, median %.3f s; processor: best %.3f s, median %.3f s\n",
              what, Best(times.wall), Median(times.wall), Best(times.processor),
              Median(times.processor));
}

double Percent(double with, double without) { return (with / without - 1) * 100; }

// Asks to stop at the given question and notes when.
class CancellingObserver : public brisolt::ConvertObserver {
 public:
  explicit CancellingObserver(int at) : at_(at) {}
  bool CancelRequested() override {
    if (++questions_ != at_) return false;
    asked = Clock::now();
    return true;
  }
  Clock::time_point asked;

 private:
  int at_;
  int questions_ = 0;
};

// What a run does for its observer at each block read, the way Convert does it: a call
// through the reader's block hook, the cancel question and a look at the clock. Timed apart
// from the run, whose own time varies far more on a shared machine. In nanoseconds a block.
double ObserverCallNs() {
  CountingObserver observer;
  brisolt::ConvertObserver* watched = &observer;
  std::uint64_t bytesDone = 0;
  Clock::time_point lastReport = Clock::now();
  const std::function<void(std::size_t)> blockRead = [&](std::size_t bytes) {
    bytesDone += bytes;
    if (watched->CancelRequested()) throw brisolt::ConversionError(brisolt::kCancelledMessage);
    const Clock::time_point now = Clock::now();
    if (now - lastReport < std::chrono::milliseconds(50)) return;
    lastReport = now;
    watched->Progress(brisolt::ConvertProgress{});
  };
  constexpr int kCalls = 2000000;
  const auto start = Clock::now();
  for (int i = 0; i < kCalls; ++i) blockRead(static_cast<std::size_t>(i & 0xffff));
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  if (bytesDone == 0) std::puts("");  // keeps the loop
  return ns / kCalls;
}

// From the cancel request until Convert has thrown, the temporary output removed.
double CancelMs(brisolt::MainViews& views, const std::string& directory, int at) {
  CancellingObserver observer(at);
  try {
    brisolt::Convert(views, directory, &observer);
  } catch (const brisolt::ConversionError&) {
    return std::chrono::duration<double, std::milli>(Clock::now() - observer.asked).count();
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  const std::string directory = std::filesystem::current_path().string();
  brisolt::MainViews views;
  views.results = brisolt::ResultsList(std::make_unique<brisolt::CountedLines>());
  views.outputName = "observer-bench.out";
  brisolt::ShowFiles(views, directory);
  Times warm;
  Time(views, directory, nullptr, warm);  // the page cache holds the set from here on

  Times without, with;
  CountingObserver observer;
  for (int run = 0; run < runs; ++run) {
    // Each goes first every other time, so that neither always follows the other.
    if (run % 2 == 0) Time(views, directory, nullptr, without);
    Time(views, directory, &observer, with);
    if (run % 2 == 1) Time(views, directory, nullptr, without);
  }
  std::printf("library Convert, %d runs each, in turns (%zu result lines):\n", runs,
              views.results.size());
  Print("without an observer:", without);
  Print("with an observer:", with);
  std::printf(
      "with the observer: wall %+.2f %% (best), %+.2f %% (median); processor %+.2f %% "
      "(best), %+.2f %% (median); %ld reports and %ld cancel questions a run\n",
      Percent(Best(with.wall), Best(without.wall)),
      Percent(Median(with.wall), Median(without.wall)),
      Percent(Best(with.processor), Best(without.processor)),
      Percent(Median(with.processor), Median(without.processor)), observer.reports / runs,
      observer.questions / runs);

  const double callNs = ObserverCallNs();
  const double perRunMs = callNs * static_cast<double>(observer.questions / runs) / 1e6;
  std::printf(
      "the observer's calls alone: %.1f ns a block, %.3f ms a run: %.3f %% of the best "
      "run without one\n",
      callNs, perRunMs, perRunMs / 1e3 / Best(without.wall) * 100);

  // The output replaces an earlier one here, so its blocks go to the disk as they are written.
  for (const int at : {100, 400, 800}) {
    std::printf("cancel at question %d (about %d MB read): thrown %.1f ms after the request\n", at,
                at / 4, CancelMs(views, directory, at));
  }
  std::filesystem::remove(directory + "/observer-bench.out");
  std::printf("the same at question 800 with no earlier output: %.1f ms\n",
              CancelMs(views, directory, 800));
  return 0;
}
