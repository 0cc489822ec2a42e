// Random record lines and files through the program's conversion, on every vector path this
// processor has, and through the plain byte-by-byte form of the same rules that the fuzz
// targets use; the two must agree byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/convert.h"
#include "conversion/record.h"
#include "conversion/record_scan.h"
#include "conversion/show_files.h"
#include "conversion/views.h"
#include "plain_rules.h"
#include "temp_dir.h"

namespace brisolt {
namespace {

// ---- The rules, one byte at a time (plain_rules.h, shared with the fuzz targets) ----

struct RunOutcome {
  std::string output;
  std::vector<std::string> results;
  std::vector<std::string> errorList;
  std::string status;
};

struct InputFileBytes {
  std::string shownName;
  std::string bytes;
};

RunOutcome RuleRun(const std::vector<InputFileBytes>& files) {
  RunOutcome run;
  int errors = 0;
  for (const InputFileBytes& file : files) {
    const std::vector<std::string> lines = plain::Lines(file.bytes);
    if (plain::Uppercase(plain::Substring(lines[0], 2, 2)) !=
        plain::Substring(file.shownName, 1, 2)) {
      run.errorList.push_back(file.shownName);
      run.status = "Errors in " + std::to_string(++errors) + " files";
      continue;
    }
    for (std::string& result : plain::Results(lines)) {
      run.output += result + "\r\n";
      run.results.push_back(std::move(result));
    }
  }
  if (errors == 0) run.status = "No errors found";
  return run;
}

// ---- Random input ----

class RandomInput {
 public:
  explicit RandomInput(std::uint64_t seed) : generator_(seed) {}

  std::size_t Below(std::size_t n) { return n == 0 ? 0 : generator_() % n; }

  // A byte the rules care about more often than chance would give it.
  char Byte(bool lineEnds) {
    static const char kCommon[] = ",,,,,NNN///AAAaazn\"\"0 9";
    switch (Below(lineEnds ? 12 : 10)) {
      case 0:
        return static_cast<char>(0x80 + Below(128));
      case 1:
        return static_cast<char>(Below(32));  // NUL and the other control bytes
      case 2:
      case 3:
        return static_cast<char>(' ' + Below(95));
      case 10:
        return '\r';
      case 11:
        return '\n';
      default:
        return kCommon[Below(sizeof kCommon - 1)];
    }
  }

  // Mostly short, sometimes past one or two vector widths, now and then long.
  std::size_t LineLength() {
    switch (Below(8)) {
      case 0:
        return Below(8);
      case 1:
        return 14 + Below(22);  // around 16 and 32
      case 2:
        return 60 + Below(10);  // around 64
      case 7:
        return 200 + Below(1200);
      default:
        return Below(120);
    }
  }

  std::string Line() {
    std::string line;
    const std::size_t length = LineLength();
    while (line.size() < length) {
      const std::size_t pick = Below(10);
      if (pick == 0) {
        line += "N/A";
      } else if (pick == 1) {
        line += RecordLikeStart();
      } else {
        line += Byte(false);
      }
    }
    // Put a marker or a comma exactly at a vector lane's edge now and then.
    if (line.size() > 34 && Below(3) == 0) {
      const std::size_t edge = (Below(2) == 0 ? 16 : 32) - Below(3);
      line.replace(edge, 3, Below(2) == 0 ? "N/A" : ",,,");
    }
    if (line.find('\r') != std::string::npos || line.find('\x1a') != std::string::npos) {
      for (char& c : line) {
        if (c == '\r' || c == '\x1a') c = 'r';
      }
    }
    return line;
  }

  // The start of a well-formed record, so that every field is sometimes there.
  std::string RecordLikeStart() { return "\"ab\",f2,f3,\"f4\",f5,f6,f7,f8,f9,"; }

  std::string LineEnd() {
    switch (Below(6)) {
      case 0:
        return "\r";
      case 1:
        return "\n";  // a lone LF is a byte of the line
      case 2:
        return "\r\r\n";
      default:
        return "\r\n";
    }
  }

 private:
  std::mt19937_64 generator_;
};

// ---- On every path ----

std::uint64_t Seed() {
  const char* seed = std::getenv("BRISOLT_TEST_SEED");
  return seed != nullptr ? std::strtoull(seed, nullptr, 10) : 20261216;
}

// Runs body once on each path this processor has; the path in force before is put back.
template <typename Body>
void OnEveryPath(Body body) {
  const SimdPath before = ActiveSimdPath();
  for (SimdPath path : AvailableSimdPaths()) {
    ASSERT_TRUE(UseSimdPath(path));
    SCOPED_TRACE(std::string("path ") + SimdPathName(path) + ", seed " + std::to_string(Seed()));
    body();
  }
  UseSimdPath(before);
}

// As many cases on every path and in every build, the sanitizers' included.
constexpr int kLinesPerPath = 30000;
constexpr int kRunsPerPath = 50;

TEST(DifferentialTest, RecordLinesAgreeWithTheRulesByteForByte) {
  OnEveryPath([] {
    RandomInput random(Seed());
    std::string buffer;
    for (int i = 0; i < kLinesPerPath; ++i) {
      std::string line = random.Line();
      if (i < 200) line = std::string(static_cast<std::size_t>(i), ',');  // every comma count
      // A copy in a block of its own size and the bytes that may be read past it, whatever
      // those hold, so that a read further is caught by the address sanitizer.
      std::unique_ptr<char[]> exact(new char[line.size() + kReadablePastLine]);
      std::copy(line.begin(), line.end(), exact.get());
      for (std::size_t j = 0; j < kReadablePastLine; ++j) {
        exact[line.size() + j] = random.Byte(true);
      }
      const std::string_view view(exact.get(), line.size());

      const std::size_t markers = plain::CountMissingValues(line);
      const std::string converted = plain::ConvertRecord(line);
      ASSERT_EQ(CountMissingValues(view), markers) << "line: " << line;
      ASSERT_EQ(ConvertRecord(view), converted) << "line: " << line;
      const std::size_t size = WriteResultLine(view, buffer);
      ASSERT_EQ(std::string(buffer.data(), size), plain::Uppercase(converted)) << "line: " << line;
      const bool always = i % 2 == 0;
      const std::size_t at = random.Below(3) * 7;
      const std::size_t reshaped =
          ReshapeRecord(view, always, buffer, at, (i / 2) % 2 * kReadablePastLine);
      if (markers >= 2 && !always) {
        ASSERT_EQ(reshaped, kNoResult) << "line: " << line;
      } else {
        ASSERT_NE(reshaped, kNoResult) << "line: " << line;
        ASSERT_EQ(std::string(buffer.data() + at, reshaped), plain::Uppercase(converted))
            << "line: " << line;
      }
    }
    std::printf("%d record lines agree on the %s path\n", kLinesPerPath,
                SimdPathName(ActiveSimdPath()));
  });
}

// Files of random lines and line ends, some longer than a read block, with a Ctrl-Z or a
// marker or a line end now and then right at a block's edge.
std::vector<InputFileBytes> RandomFiles(RandomInput& random, int round) {
  constexpr std::size_t kReadBlock = 256 * 1024;
  std::vector<InputFileBytes> files;
  const std::size_t count = 1 + random.Below(4);
  for (std::size_t f = 0; f < count; ++f) {
    InputFileBytes file;
    const std::string key = {static_cast<char>('A' + round % 26), static_cast<char>('A' + f)};
    file.shownName = key + std::to_string(round % 10) + ".AQD";
    // Most files pass the first-record check, in any case of the key.
    const std::size_t start = random.Below(5);
    if (start == 0) {
      file.bytes = "\"" + plain::Uppercase(key);
    } else if (start <= 3) {
      std::string lower = key;
      for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
      file.bytes = "\"" + lower.substr(0, 1) + key.substr(1);
    }
    const std::size_t lines = random.Below(40);
    const bool big = random.Below(4) == 0;
    for (std::size_t i = 0; i < lines; ++i) {
      file.bytes += random.Line();
      if (big && i == lines / 2) {
        // Up to a block edge, then something that a block's edge must not split wrongly.
        const std::size_t edge = kReadBlock * (1 + random.Below(2)) - random.Below(3);
        while (file.bytes.size() < edge) file.bytes += random.Byte(false) == ',' ? ',' : 'x';
        static const char* kAtTheEdge[] = {"N/A", "\r\n", "\r", "\x1a", ",,", "\n"};
        file.bytes += kAtTheEdge[random.Below(6)];
      }
      if (i + 1 < lines || random.Below(2) == 0) file.bytes += random.LineEnd();
    }
    if (random.Below(10) == 0) file.bytes += "\x1a" + random.Line() + "\r\n";
    files.push_back(std::move(file));
  }
  return files;
}

TEST(DifferentialTest, RunsAgreeWithTheRulesByteForByte) {
  OnEveryPath([] {
    RandomInput random(Seed() + 1);
    for (int round = 0; round < kRunsPerPath; ++round) {
      testing::TempDir dir;
      const std::vector<InputFileBytes> files = RandomFiles(random, round);
      // Names on disk in lower case, so that the listing's uppercasing is part of the run.
      for (const InputFileBytes& file : files) {
        std::string onDisk = file.shownName;
        for (char& c : onDisk) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        dir.Write(onDisk, file.bytes);
      }
      const RunOutcome expected = RuleRun(files);

      // Round by round with one worker and two, on one thread, and with the reading thread
      // helping.
      static const char* kPipelines[] = {"1", "0", "alternate", "2"};
      ::setenv("BRISOLT_PIPELINE", kPipelines[round % 4], 1);
      MainViews views;
      ShowFiles(views, dir.path());
      Convert(views, dir.path());
      ::unsetenv("BRISOLT_PIPELINE");
      ASSERT_EQ(views.results.size(), expected.results.size()) << "round " << round;
      for (std::size_t i = 0; i < expected.results.size(); ++i) {
        ASSERT_EQ(views.results.Line(i), expected.results[i])
            << "round " << round << ", line " << i;
      }
      ASSERT_EQ(views.errorList, expected.errorList) << "round " << round;
      ASSERT_EQ(views.statusText, expected.status) << "round " << round;
      ASSERT_EQ(dir.Read("output.txt"), expected.output) << "round " << round;
    }
    std::printf("%d runs agree on the %s path\n", kRunsPerPath, SimdPathName(ActiveSimdPath()));
  });
}

// Whether the processor lists flag in /proc/cpuinfo, read apart from the program's own probe.
bool ProcessorLists(const std::string& flag) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    for (std::string word; words >> word;) {
      if (word == flag) return true;
    }
    return false;
  }
  return false;
}

TEST(SimdPathTest, TheBuildHasEveryPathTheProcessorRuns) {
  std::vector<std::string> expected = {"plain"};
#if defined(__x86_64__)
  expected.push_back("sse2");
  if (ProcessorLists("avx2") && ProcessorLists("bmi1") && ProcessorLists("popcnt")) {
    expected.push_back("avx2");
  }
#endif
  std::vector<std::string> available;
  for (SimdPath path : AvailableSimdPaths()) available.push_back(SimdPathName(path));
  EXPECT_EQ(available, expected);
}

// In a process of its own, whose first record line makes the choice: the path in force and
// whether its results agree with the rules, on standard error.
[[noreturn]] void ReportPathInForce() {
  const char* const inForce = SimdPathName(ActiveSimdPath());
  RandomInput random(Seed());
  std::string buffer;
  bool agree = true;
  for (int i = 0; i < 2000 && agree; ++i) {
    const std::string line = random.Line() + std::string(kReadablePastLine, 'x');
    const std::string_view view(line.data(), line.size() - kReadablePastLine);
    const std::string expected = plain::Uppercase(plain::ConvertRecord(std::string(view)));
    const std::size_t size = ReshapeRecord(view, true, buffer, 0, kReadablePastLine);
    agree = buffer.compare(0, size, expected) == 0 && size == expected.size();
  }
  std::fprintf(stderr, "%s: %s\n", inForce, agree ? "agrees" : "differs");
  std::exit(0);
}

TEST(SimdPathDeathTest, BrisoltSimdForcesAPathTheProcessorHas) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, which has chosen nothing
  const std::vector<SimdPath> paths = AvailableSimdPaths();
  const char* const before = std::getenv("BRISOLT_SIMD");
  const std::string kept = before != nullptr ? before : "";
  for (const std::string wanted : {"plain", "sse2", "avx2", "neon", ""}) {
    std::string inForce = SimdPathName(paths.back());
    for (SimdPath path : paths) {
      if (wanted == SimdPathName(path)) inForce = wanted;
    }
    ::setenv("BRISOLT_SIMD", wanted.c_str(), 1);
    EXPECT_EXIT(ReportPathInForce(), ::testing::ExitedWithCode(0), "^" + inForce + ": agrees\n$")
        << "BRISOLT_SIMD=" << wanted;
  }
  if (before != nullptr) {
    ::setenv("BRISOLT_SIMD", kept.c_str(), 1);
  } else {
    ::unsetenv("BRISOLT_SIMD");
  }
}

}  // namespace
}  // namespace brisolt
