// Random record lines and files through the program's conversion, on every vector path this
// processor has, and through a plain byte-by-byte form of the same rules written here; the
// two must agree byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "conversion/convert.h"
#include "conversion/record.h"
#include "conversion/record_scan.h"
#include "conversion/show_files.h"
#include "conversion/views.h"
#include "temp_dir.h"

namespace brisolt {
namespace {

// ---- The rules, one byte at a time ----

std::string RuleSubstring(const std::string& s, long start, long count) {
  const long length = static_cast<long>(s.size());
  if (length == 0 || count < 0) return "";
  if (start < 1) start = 1;
  if (start > length) return "";
  std::string piece;
  for (long p = start; p <= length && p < start + count; ++p) piece += s[p - 1];
  return piece;
}

std::size_t RuleMarkers(const std::string& line) {
  std::size_t count = 0;
  for (long p = 1; p <= static_cast<long>(line.size()); ++p) {
    if (RuleSubstring(line, p, 3) == "N/A") ++count;
  }
  return count;
}

std::string RuleConvert(const std::string& line) {
  long c[10] = {};
  int next = 1;
  for (long p = 1; p <= static_cast<long>(line.size()); ++p) {
    if (line[p - 1] == ',' && next <= 9) c[next++] = p;
  }
  const long len = static_cast<long>(line.size());
  std::string f10 = RuleSubstring(line, c[9] + 1, len - c[9]);
  if (f10 == "N/A") f10 = "0";
  return RuleSubstring(line, 2, c[1] - 3) + ",D," + RuleSubstring(line, c[3] + 2, c[4] - c[3] - 3) +
         "," + RuleSubstring(line, c[6] + 1, c[7] - c[6] - 1) + "," +
         RuleSubstring(line, c[7] + 1, c[8] - c[7] - 1) + "," +
         RuleSubstring(line, c[8] + 1, c[9] - c[8] - 1) + "," +
         RuleSubstring(line, c[2] + 1, c[3] - c[2] - 1) + "," + f10;
}

std::string RuleUppercase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The lines a run reads from a file, up to the one after which the end of the data is
// reached.
std::vector<std::string> RuleLines(const std::string& bytes) {
  const std::string data = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  do {
    std::string line;
    while (pos < data.size() && data[pos] != '\r') line += data[pos++];
    if (pos < data.size()) {
      ++pos;
      if (pos < data.size() && data[pos] == '\n') ++pos;
    }
    lines.push_back(line);
  } while (pos < data.size());
  return lines;
}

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
  const auto add = [&run](const std::string& line) {
    run.results.push_back(RuleUppercase(RuleConvert(line)));
    run.output += run.results.back() + "\r\n";
  };
  int errors = 0;
  for (const InputFileBytes& file : files) {
    const std::vector<std::string> lines = RuleLines(file.bytes);
    if (RuleUppercase(RuleSubstring(lines[0], 2, 2)) != RuleSubstring(file.shownName, 1, 2)) {
      run.errorList.push_back(file.shownName);
      run.status = "Errors in " + std::to_string(++errors) + " files";
      continue;
    }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (RuleMarkers(lines[i]) < 2) add(lines[i]);
    }
    // A single line is only taken with fewer than two markers; a last line of more always.
    if (lines.size() > 1 || RuleMarkers(lines.back()) < 2) add(lines.back());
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

using Clock = std::chrono::steady_clock;
constexpr auto kTimePerPath = std::chrono::milliseconds(1000);

TEST(DifferentialTest, RecordLinesAgreeWithTheRulesByteForByte) {
  OnEveryPath([] {
    RandomInput random(Seed());
    std::string buffer;
    const auto stop = Clock::now() + kTimePerPath;
    for (int i = 0; i < 200000 && Clock::now() < stop; ++i) {
      std::string line = random.Line();
      if (i < 200) line = std::string(static_cast<std::size_t>(i), ',');  // every comma count
      // A copy in a block of its own size, so that a read past the line is caught by the
      // address sanitizer; the run's own copies may be read sixteen bytes past, whatever
      // those hold.
      constexpr std::size_t kReadablePast = 16;
      std::unique_ptr<char[]> exact(new char[line.size() + kReadablePast]);
      std::copy(line.begin(), line.end(), exact.get());
      for (std::size_t j = 0; j < kReadablePast; ++j) exact[line.size() + j] = random.Byte(true);
      const std::string_view view(exact.get(), line.size());

      const std::size_t markers = RuleMarkers(line);
      const std::string converted = RuleConvert(line);
      ASSERT_EQ(CountMissingValues(view), markers) << "line: " << line;
      ASSERT_EQ(ConvertRecord(view), converted) << "line: " << line;
      const std::size_t size = WriteResultLine(view, buffer);
      ASSERT_EQ(std::string(buffer.data(), size), RuleUppercase(converted)) << "line: " << line;
      const bool always = i % 2 == 0;
      const std::size_t at = random.Below(3) * 7;
      const std::size_t reshaped = ReshapeRecord(view, always, buffer, at, (i / 2) % 2 * kReadablePast);
      if (markers >= 2 && !always) {
        ASSERT_EQ(reshaped, kNoResult) << "line: " << line;
      } else {
        ASSERT_NE(reshaped, kNoResult) << "line: " << line;
        ASSERT_EQ(std::string(buffer.data() + at, reshaped), RuleUppercase(converted))
            << "line: " << line;
      }
    }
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
      file.bytes = "\"" + RuleUppercase(key);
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
    const auto stop = Clock::now() + kTimePerPath;
    for (int round = 0; round < 300 && Clock::now() < stop; ++round) {
      testing::TempDir dir;
      const std::vector<InputFileBytes> files = RandomFiles(random, round);
      // Names on disk in lower case, so that the listing's uppercasing is part of the run.
      for (const InputFileBytes& file : files) {
        std::string onDisk = file.shownName;
        for (char& c : onDisk) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        dir.Write(onDisk, file.bytes);
      }
      const RunOutcome expected = RuleRun(files);

      MainViews views;
      ShowFiles(views, dir.path());
      Convert(views, dir.path());
      ASSERT_EQ(views.results.size(), expected.results.size()) << "round " << round;
      for (std::size_t i = 0; i < expected.results.size(); ++i) {
        ASSERT_EQ(views.results.Line(i), expected.results[i]) << "round " << round << ", line " << i;
      }
      ASSERT_EQ(views.errorList, expected.errorList) << "round " << round;
      ASSERT_EQ(views.statusText, expected.status) << "round " << round;
      ASSERT_EQ(dir.Read("output.txt"), expected.output) << "round " << round;
    }
  });
}

TEST(SimdPathTest, EveryPathNamedAndThePlainOneAlwaysThere) {
  const std::vector<SimdPath> paths = AvailableSimdPaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), SimdPath::Plain);
  EXPECT_STREQ(SimdPathName(SimdPath::Plain), "plain");
  EXPECT_STREQ(SimdPathName(SimdPath::Sse2), "sse2");
  EXPECT_STREQ(SimdPathName(SimdPath::Avx2), "avx2");
#if defined(__x86_64__)
  EXPECT_EQ(paths.size() >= 2 ? paths[1] : SimdPath::Plain, SimdPath::Sse2);
#endif
  // With BRISOLT_SIMD naming a path the processor has, that path is the one in force.
  if (const char* wanted = std::getenv("BRISOLT_SIMD")) {
    bool available = false;
    for (SimdPath path : paths) available = available || std::string(wanted) == SimdPathName(path);
    if (available) {
      EXPECT_STREQ(SimdPathName(ActiveSimdPath()), wanted);
    }
  } else {
    EXPECT_EQ(ActiveSimdPath(), paths.back());
  }
}

}  // namespace
}  // namespace brisolt
