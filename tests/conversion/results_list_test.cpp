#include "conversion/results_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "conversion/convert.h"
#include "conversion/counted_lines.h"
#include "conversion/show_files.h"
#include "conversion/views.h"
#include "temp_dir.h"

namespace brisolt {
namespace {

// Enough lines to fill several storage blocks and index chunks, with empty lines and lines
// longer than a block among them.
TEST(ResultsListTest, GivesBackEveryLineAcrossItsBlocks) {
  std::vector<std::string> lines;
  for (int i = 0; i < 700000; ++i) {
    if (i % 1000 == 0) {
      lines.emplace_back();
    } else if (i == 400000) {
      lines.emplace_back(5 << 20, 'x');
    } else {
      lines.push_back("line " + std::to_string(i));
    }
  }
  ResultsList results;
  ResultsList counting(std::make_unique<CountedLines>());
  for (const auto& line : lines) {
    results.Append(line);
    counting.Append(line);
  }
  EXPECT_EQ(counting.size(), lines.size());
  EXPECT_EQ(counting.Text(), "");

  ASSERT_EQ(results.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(results.Line(i), lines[i]) << "line " << i;
  }
  std::size_t next = 399990;
  results.ForEach(next, 400010, [&](std::string_view line) {
    EXPECT_EQ(line, lines[next]) << next;
    EXPECT_EQ(results.LineSize(next), lines[next].size());
    return ++next < 400005;
  });
  EXPECT_EQ(next, 400005u);  // stopped where asked
  results.Clear();
  EXPECT_TRUE(results.empty());
  results.Append("again");
  EXPECT_EQ(results.Text(), "again\r\n");
}

// A list that reads its lines back from the file they were written to, as the window's list
// does from the output.
class ReadBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Empty lines, and lines of 255 bytes and more among them, which are counted apart.
    for (int i = 0; i < 2000; ++i) {
      std::string line = i % 100 == 0 ? "" : "line " + std::to_string(i);
      if (i % 300 == 150) line.resize(i == 1950 ? 100000 : 250 + i % 7, 'w');
      lines_.push_back(line);
    }
    std::string text;
    for (const auto& line : lines_) text += line + "\r\n";
    dir_.Write("out.txt", text);
    Descriptor file(::open(dir_.PathOf("out.txt").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file.valid());
    results_.ReadLinesBackFrom(std::move(file));
    ASSERT_TRUE(results_.ReadsLinesBack());
    for (const auto& line : lines_) results_.Append(line);
  }

  testing::TempDir dir_;
  std::vector<std::string> lines_;
  ResultsList results_;
};

TEST_F(ReadBackTest, GivesBackEveryLineFromTheFile) {
  ASSERT_EQ(results_.size(), lines_.size());
  for (std::size_t i = lines_.size(); i-- > 0;) ASSERT_EQ(results_.Line(i), lines_[i]) << i;
  results_.Clear();
  EXPECT_FALSE(results_.ReadsLinesBack());
  results_.Append("kept");
  EXPECT_EQ(results_.Line(0), "kept");
}

// Ranges read through a buffer of their own, across its refills and lines longer than it, on
// another thread while the list is read as the pane draws it.
TEST(ResultsReadBackTest, GivesRangesOfLinesBesideSingleLines) {
  testing::TempDir dir;
  std::vector<std::string> lines;
  for (int i = 0; i < 300000; ++i) {
    lines.push_back(i == 150001 ? std::string(3 << 20, 'L') : "line " + std::to_string(i));
  }
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  dir.Write("out.txt", text);
  ResultsList results;
  results.ReadLinesBackFrom(Descriptor(::open(dir.PathOf("out.txt").c_str(), O_RDONLY)));
  ASSERT_TRUE(results.ReadsLinesBack());
  for (const auto& line : lines) results.Append(line);

  for (const auto& [first, last] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, lines.size() - 1}, {77, 150001}, {150001, 150001}, {299999, 299999}}) {
    std::size_t next = first;
    std::thread ranges([&] {
      results.ForEach(first, last, [&](std::string_view line) {
        if (line != lines[next]) ADD_FAILURE() << "line " << next;
        return ++next <= last;
      });
    });
    for (std::size_t i = 0; i < 2000; ++i) ASSERT_EQ(results.Line(i * 150), lines[i * 150]);
    ranges.join();
    EXPECT_EQ(next, last + 1);
  }
  EXPECT_EQ(results.LineSize(150001), std::uint64_t{3} << 20);
}

// Someone else cuts the file or writes into it: the lines it no longer holds read as empty.
TEST_F(ReadBackTest, AFileCutOrChangedAfterwardsGivesMissingLines) {
  ASSERT_EQ(::truncate(dir_.PathOf("out.txt").c_str(), 100), 0);  // inside line 12
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(results_.Line(i), lines_[i]) << i;
  for (std::size_t i = 12; i < lines_.size(); ++i) ASSERT_EQ(results_.Line(i), "") << i;
  std::vector<std::string> ranged;
  results_.ForEach(10, 13, [&](std::string_view line) {
    ranged.emplace_back(line);
    return true;
  });
  EXPECT_EQ(ranged, (std::vector<std::string>{lines_[10], lines_[11], "", ""}));

  // Rewritten shorter: the last line it holds has lost its line end.
  dir_.Write("out.txt", "\r\nline 1\r\nline 2\r\nline 3");
  EXPECT_EQ(results_.Line(2), "line 2");
  EXPECT_EQ(results_.Line(3), "");
  EXPECT_EQ(results_.Line(1999), "");
}

// Someone else rewrites the file in place at the same length: a few bytes at the first
// place where find is, from offset on in it.
struct RewriteCase {
  const char* what;
  const char* find;
  std::size_t offset;
  const char* with;
  std::size_t firstEmpty;  // the lines that then read as empty
  std::size_t lastEmpty;
};

void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.what; }

class RewrittenTest : public ReadBackTest, public ::testing::WithParamInterface<RewriteCase> {};

// A line end that is no longer where the lines put it empties its stretch (the 64 lines from a
// kept start, found by their line ends), or a long line, whose line end is read with it; every
// other line reads as before, one at a time and in a range.
TEST_P(RewrittenTest, LinesWhoseLineEndsMovedReadAsEmpty) {
  const RewriteCase& c = GetParam();
  std::string text;
  for (const auto& line : lines_) text += line + "\r\n";
  const std::size_t at = text.find(c.find);
  ASSERT_NE(at, std::string::npos);
  const std::string with = c.with;
  ASSERT_NE(text.substr(at + c.offset, with.size()), with);
  text.replace(at + c.offset, with.size(), with);
  dir_.Write("out.txt", text);
  const auto expected = [&](std::size_t i) {
    return i >= c.firstEmpty && i <= c.lastEmpty ? std::string() : lines_[i];
  };
  // Told by size: a long line would fill the screen.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    ASSERT_TRUE(results_.Line(i) == expected(i))
        << "line " << i << ": " << results_.Line(i).size() << " bytes, not " << expected(i).size();
  }
  std::size_t next = 0;
  results_.ForEach(0, lines_.size() - 1, [&](std::string_view line) {
    EXPECT_TRUE(line == expected(next))
        << "line " << next << ": " << line.size() << " bytes, not " << expected(next).size();
    return ++next < lines_.size();
  });
  EXPECT_EQ(next, lines_.size());
}

INSTANTIATE_TEST_SUITE_P(
    SameLength, RewrittenTest,
    ::testing::Values(
        RewriteCase{"a line end overwritten", "line 5\r\n", 6, "--", 0, 63},
        RewriteCase{"a line end's CR overwritten", "line 5\r\n", 6, "-", 0, 63},
        RewriteCase{"a line end's LF overwritten", "line 5\r\n", 7, "-", 0, 63},
        RewriteCase{"a line end added", "line 5\r\n", 2, "\r\n", 0, 63},
        RewriteCase{"a stretch's last line end moved back", "line 63\r\n", 4, "\r\n 63", 0, 63},
        RewriteCase{"a stretch's last line end moved on", "line 63\r\nline 64", 7, "li\r\n", 0,
                    127},
        RewriteCase{"a long line's line end overwritten", "w\r\nline 1951", 1, "--", 1950, 1950},
        RewriteCase{"a long line's CR overwritten", "w\r\nline 1951", 1, "-", 1950, 1950},
        RewriteCase{"a long line's LF overwritten", "w\r\nline 1951", 2, "-", 1950, 1950},
        RewriteCase{"a long line's line end moved back", "ww\r\nline 1951", 0, "\r\nw", 1950,
                    1950}));

// Lines of a kilobyte and more, which are kept apart, at the edges of the stretches of 64 and
// one after another: every line and every range's size come back as written.
TEST(ResultsReadBackTest, LongLinesAtTheEdgesOfTheStretches) {
  testing::TempDir dir;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 1000; ++i) {
    const bool long_ = i % 64 == 0 || i % 64 == 63 || (i >= 300 && i < 310) || i == 999;
    std::string line = "line " + std::to_string(i);
    if (long_) line.resize(1024 + i, 'L');
    if (i == 500) line.assign(1023, 's');  // the longest short line
    if (i == 501) line.clear();
    lines.push_back(line);
  }
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  dir.Write("out.txt", text);
  ResultsList results;
  results.ReadLinesBackFrom(Descriptor(::open(dir.PathOf("out.txt").c_str(), O_RDONLY)));
  ResultsList packed;
  for (const auto& line : lines) {
    results.Append(line);
    packed.Append(line);
  }
  for (std::size_t i = lines.size(); i-- > 0;) {
    ASSERT_EQ(results.Line(i), lines[i]) << i;
    ASSERT_EQ(results.LineSize(i), lines[i].size()) << i;
  }
  std::size_t next = 0;
  results.ForEach(0, lines.size() - 1, [&](std::string_view line) {
    EXPECT_EQ(line, lines[next]) << next;
    return ++next < lines.size();
  });
  EXPECT_EQ(next, lines.size());
  for (const auto& [first, last] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 999}, {0, 0}, {1, 62}, {63, 64}, {65, 127}, {299, 311}, {500, 501}, {998, 999}}) {
    std::uint64_t size = 0;
    for (std::size_t i = first; i <= last; ++i) size += lines[i].size();
    EXPECT_EQ(results.LinesSize(first, last, 0), size) << first << ".." << last;
    EXPECT_EQ(packed.LinesSize(first, last, UINT64_MAX), size) << first << ".." << last;
  }
  EXPECT_EQ(packed.LinesSize(0, 999, 10), lines[0].size());  // counted only past the limit
}

// The window's run to a regular file keeps only where each line starts, and reads the lines
// back from the output, also after someone has cut it; to a device it keeps the lines.
TEST(ResultsReadBackTest, TheRunReadsTheLinesBackFromARegularOutputOnly) {
  testing::TempDir dir;
  dir.Write("ab01.aqd", "\"ab\",2,3,\"4\",5,6,7,8,9,x\r\n\"ab\",2,3,\"5\",5,6,7,8,9,y\r\n");
  MainViews views;
  ShowFiles(views, dir.path());
  Convert(views, dir.path());
  EXPECT_TRUE(views.results.ReadsLinesBack());
  EXPECT_EQ(views.results.Text(), "AB,D,4,7,8,9,3,X\r\nAB,D,5,7,8,9,3,Y\r\n");
  ASSERT_EQ(::truncate(dir.PathOf("output.txt").c_str(), 0), 0);
  EXPECT_EQ(views.results.Line(0), "");
  EXPECT_EQ(views.results.Line(1), "");

  views.outputName = "/dev/null";
  Convert(views, dir.path());
  EXPECT_FALSE(views.results.ReadsLinesBack());
  EXPECT_EQ(views.results.Text(), "AB,D,4,7,8,9,3,X\r\nAB,D,5,7,8,9,3,Y\r\n");
}

}  // namespace
}  // namespace brisolt
