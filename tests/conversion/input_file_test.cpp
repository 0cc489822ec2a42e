#include "conversion/input_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/io_error.h"
#include "conversion_fixture.h"
#include "temp_dir.h"

namespace brisolt {
namespace {

using namespace std::string_literals;

// Reads lines until the end of the data, then once more past it.
std::vector<std::string> ReadAll(const testing::TempDir& dir, const std::string& bytes) {
  dir.Write("f.aqd", bytes);
  InputFile input(dir.PathOf("f.aqd"), "F.AQD");
  std::vector<std::string> lines;
  do {
    lines.emplace_back(input.ReadLine());
  } while (!input.AtEnd() && lines.size() < 100);
  EXPECT_EQ(input.ReadLine(), "") << "reading past the end gives an empty line";
  EXPECT_TRUE(input.AtEnd());
  input.Close();
  return lines;
}

// The same as the run reads them: the lines a block holds whole taken together between
// single lines, then split at their line ends. Each piece ends with a line end and is not the
// last line.
std::vector<std::string> ReadAllTogether(const testing::TempDir& dir, const std::string& bytes) {
  dir.Write("f.aqd", bytes);
  InputFile input(dir.PathOf("f.aqd"), "F.AQD");
  std::vector<std::string> lines;
  for (;;) {
    lines.emplace_back(input.ReadLine());
    if (input.AtEnd() || lines.size() >= 1000000) break;
    for (std::string_view piece; !(piece = input.ReadLines()).empty();) {
      const bool endsWithLineEnd =
          piece.back() == '\r' || (piece.size() >= 2 && piece.substr(piece.size() - 2) == "\r\n");
      EXPECT_TRUE(endsWithLineEnd) << "ends with a line end";
      EXPECT_FALSE(input.AtEnd());
      if (!endsWithLineEnd) return lines;
      for (std::size_t at = 0; at < piece.size();) {
        const std::size_t cr = piece.find('\r', at);
        lines.emplace_back(piece.substr(at, cr - at));
        at = cr + 1;
        if (at < piece.size() && piece[at] == '\n') ++at;
      }
    }
  }
  EXPECT_EQ(input.ReadLines(), "") << "nothing together past the end";
  input.Close();
  return lines;
}

struct ReadingCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class ReadingRulesTest : public ::testing::TestWithParam<ReadingCase> {
 protected:
  testing::TempDir dir_;
};

TEST_P(ReadingRulesTest, SplitsLinesAsTheDataFileRulesSay) {
  EXPECT_EQ(ReadAll(dir_, GetParam().bytes), GetParam().lines);
  EXPECT_EQ(ReadAllTogether(dir_, GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ReadingRulesTest,
    ::testing::Values(ReadingCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      ReadingCase{"CrAlone", "a\rb\r", {"a", "b"}},
                      ReadingCase{"LfAloneIsAByte", "a\nb\nc\r\n", {"a\nb\nc"}},
                      ReadingCase{"LfAfterCrLf", "a\r\n\nb", {"a", "\nb"}},
                      ReadingCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                      ReadingCase{"NoFinalLineEnd", "a\r\nb", {"a", "b"}},
                      ReadingCase{"TwoFinalLineEnds", "a\r\n\r\n", {"a", ""}},
                      ReadingCase{"EmptyFile", "", {""}},
                      ReadingCase{"CtrlZEndsTheData",
                                  "a\r\nb\x1a"
                                  "c\r\nd\r\n",
                                  {"a", "b"}},
                      ReadingCase{"CtrlZAfterLineEnd",
                                  "a\r\n\x1a"
                                  "b\r\n",
                                  {"a"}},
                      ReadingCase{"CtrlZFirst",
                                  "\x1a"
                                  "a\r\n",
                                  {""}},
                      ReadingCase{"NulAndHighBytes", "\0\x80\xff\r\n"s, {"\0\x80\xff"s}}),
    [](const auto& test) { return std::string(test.param.name); });

// Lines that end, or whose CR LF splits, right at the edge of a read block.
class BlockEdgeTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  testing::TempDir dir_;
};

// Short lines up to the edge, the last of them ending there or cut there: the lines taken
// together stop before it, and it is read whole.
TEST_P(BlockEdgeTest, LinesTakenTogetherStopAtTheBlockEdge) {
  std::string bytes;
  std::vector<std::string> lines;
  for (int i = 0; bytes.size() + 20 < GetParam(); ++i) {
    lines.push_back("line " + std::to_string(i));
    bytes += lines.back() + (i % 3 == 0 ? "\r" : "\r\n");
  }
  lines.push_back(std::string(GetParam() - bytes.size(), 'y'));
  bytes += lines.back();
  const struct {
    const char* after;
    bool lineAfter;
  } kCases[] = {{"\r\nz", true}, {"\r\n", false}, {"\r", false},
                {"\rz\r\n", true}, {"", false},     {"\x1a\r\nz", false}};
  for (const auto& edge : kCases) {
    std::vector<std::string> expected = lines;
    if (edge.lineAfter) expected.push_back("z");
    EXPECT_EQ(ReadAllTogether(dir_, bytes + edge.after), expected)
        << "after: " << ::testing::PrintToString(std::string(edge.after));
  }
}

TEST_P(BlockEdgeTest, LineEndsAcrossBlocksReadLikeAnyOther) {
  const std::string longLine(GetParam(), 'x');
  EXPECT_EQ(ReadAll(dir_, longLine + "\r\ntail\r\n"), (std::vector<std::string>{longLine, "tail"}));
  EXPECT_EQ(ReadAll(dir_, longLine + "\r\n"), (std::vector<std::string>{longLine}));
  EXPECT_EQ(ReadAll(dir_, longLine + "\r\n\x1a"
                                     "more"),
            (std::vector<std::string>{longLine}));
  EXPECT_EQ(ReadAll(dir_, longLine + "\r\n\ntail"), (std::vector<std::string>{longLine, "\ntail"}));
}

INSTANTIATE_TEST_SUITE_P(AroundTheBlockSize, BlockEdgeTest,
                         ::testing::Values(262141, 262142, 262143, 262144, 262145, 1000000));

TEST(InputFileTest, ReportsTheFileAndTheFailure) {
  testing::TempDir dir;
  EXPECT_THROW_MSG(InputFile(dir.PathOf("missing.aqd"), "MISSING.AQD"), ConversionError,
                   "Cannot open \"MISSING.AQD\": No such file or directory");
}

}  // namespace
}  // namespace brisolt

namespace brisolt {
namespace {

// A file of many short lines, so that reading stops after the first block.
std::string ManyLines(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i)
    bytes += "\"ab\",2,3,\"4\",5,6,7,8,9," + std::to_string(i) + "\r\n";
  return bytes;
}

// What the rest of the file reads as after change, or the message it fails with.
template <class Change>
std::string ReadRestAfter(const testing::TempDir& dir, const std::string& bytes, Change change,
                          std::size_t* lines = nullptr) {
  dir.Write("f.aqd", bytes);
  InputFile input(dir.PathOf("f.aqd"), "F.AQD");
  std::size_t count = 1;
  try {
    input.ReadLine();
    change();
    while (!input.AtEnd()) {
      input.ReadLine();
      ++count;
    }
    input.Close();
  } catch (const ConversionError& error) {
    return error.what();
  }
  if (lines != nullptr) *lines = count;
  return "read";
}

TEST(ChangedInputTest, AFileCutShortWhileReadIsReported) {
  testing::TempDir dir;
  EXPECT_EQ(ReadRestAfter(dir, ManyLines(40000),
                          [&] { ASSERT_EQ(::truncate(dir.PathOf("f.aqd").c_str(), 300000), 0); }),
            "Cannot read \"F.AQD\": the file changed while it was read");
}

TEST(ChangedInputTest, AFileReplacedWhileReadIsReported) {
  testing::TempDir dir;
  EXPECT_EQ(ReadRestAfter(dir, ManyLines(10),
                          [&] {
                            dir.Write("other.aqd", ManyLines(10));
                            ASSERT_EQ(::rename(dir.PathOf("other.aqd").c_str(),
                                               dir.PathOf("f.aqd").c_str()),
                                      0);
                          }),
            "Cannot read \"F.AQD\": the file changed while it was read");
}

TEST(ChangedInputTest, BytesAddedWhileReadArePartOfTheFile) {
  // A large file, and a small one read in a block of its own size that grows past many.
  const struct { std::size_t atOpen, added; } cases[] = {{40000, 5}, {10, 40000}};
  for (const auto& c : cases) {
    testing::TempDir dir;
    std::size_t lines = 0;
    EXPECT_EQ(ReadRestAfter(
                  dir, ManyLines(c.atOpen),
                  [&] {
                    std::FILE* file = std::fopen(dir.PathOf("f.aqd").c_str(), "ab");
                    ASSERT_NE(file, nullptr);
                    const std::string more = ManyLines(c.added);
                    std::fwrite(more.data(), 1, more.size(), file);
                    std::fclose(file);
                  },
                  &lines),
              "read");
    EXPECT_EQ(lines, c.atOpen + c.added) << c.atOpen << " lines at open";
  }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Reads the first line of path with no more than limit bytes of address space: exits 1 with
// the message on standard error, or 0.
[[noreturn]] void ReadFirstLineWithin(rlim_t limit, const std::string& path) {
  rlimit space{};
  space.rlim_cur = space.rlim_max = limit;
  if (::setrlimit(RLIMIT_AS, &space) != 0) std::_Exit(3);
  try {
    InputFile input(path, "BIG.AQD");
    input.ReadLine();
  } catch (const ConversionError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::_Exit(1);
  }
  std::_Exit(0);
}

// A line that the address space cannot hold: a sparse file, so that it costs no disk.
TEST(LongLineTest, ALineTooLongForMemoryIsNamedWithItsSize) {
  testing::TempDir dir;
  dir.Write("big.aqd", "");
  ASSERT_EQ(::truncate(dir.PathOf("big.aqd").c_str(), 1200000000), 0);
  EXPECT_EXIT(ReadFirstLineWithin(700u << 20, dir.PathOf("big.aqd")), ::testing::ExitedWithCode(1),
              "^Cannot read \"BIG.AQD\": a line of 1.2 GB does not fit in memory\n$");
}

// Reads the first line of path with no more than limit bytes of address space: exits 0 where
// it is expected, 2 where other bytes came in, 1 where it failed.
[[noreturn]] void CheckFirstLineWithin(rlim_t limit, const std::string& path,
                                       const std::string& expected) {
  rlimit space{};
  space.rlim_cur = space.rlim_max = limit;
  if (::setrlimit(RLIMIT_AS, &space) != 0) std::_Exit(3);
  try {
    InputFile input(path, "BIG.AQD");
    std::_Exit(input.ReadLine() == expected ? 0 : 2);
  } catch (const ConversionError&) {
    std::_Exit(1);
  }
}

// A long line in a file whose rest does not fit in memory: its length is looked up ahead of
// it, and the look must not land on the bytes that the line is about to take.
TEST(LongLineTest, ALongLineWhoseFileDoesNotFitIsReadWhole) {
  testing::TempDir dir;
  std::string line(40u << 20, '\0');
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('A' + i % 23);
  dir.Write("big.aqd", line + "\r\n");
  ASSERT_EQ(::truncate(dir.PathOf("big.aqd").c_str(), 1200000000), 0);
  EXPECT_EXIT(CheckFirstLineWithin(700u << 20, dir.PathOf("big.aqd"), line),
              ::testing::ExitedWithCode(0), "");
}
#endif

// The size in the message at each unit's edges: one decimal, rounded, and the next unit from
// where the rounding would show 1000.0.
TEST(LongLineTest, TheSizeShownIsRoundedToOneDecimalOfTheRightUnit) {
  const std::pair<std::uint64_t, const char*> kCases[] = {
      {999, "999 bytes"},         {1000, "1.0 kB"},         {1049, "1.0 kB"},
      {1050, "1.1 kB"},           {999949, "999.9 kB"},     {999950, "1.0 MB"},
      {999949999, "999.9 MB"},    {999950000, "1.0 GB"},    {1234567890, "1.2 GB"},
      {999949999999, "999.9 GB"}, {999950000000, "1.0 TB"}, {999950000000000, "1000.0 TB"},
  };
  for (const auto& [size, shown] : kCases) {
    EXPECT_EQ(std::string(LineTooLong("F.AQD", size).what()),
              "Cannot read \"F.AQD\": a line of " + std::string(shown) + " does not fit in memory");
  }
}

}  // namespace
}  // namespace brisolt
