// The window's results read back from the output on Windows, where an open file holds its name:
// the lines as the output holds them, a later run free to replace the output meanwhile, and a
// failed run's file gone at once.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "conversion/convert.h"
#include "conversion/show_files.h"
#include "conversion/win32/wide_names.h"
#include "conversion_fixture.h"

namespace brisolt {
namespace {

// count records of "AB01.aqd": stretches of 64 lines and more, and one line of a kilobyte and
// more, which the list keeps apart, in the middle.
std::string Records(int count, const std::string& station) {
  std::string records;
  for (int i = 0; i < count; ++i) {
    const std::string name = i == count / 2 ? std::string(1500, 'x') : station + std::to_string(i);
    records += "\"ab\"," + std::to_string(1000 + i) + "," + name +
               ",\"Sensor A\",2026-03-01,08:00,12.5,13.1,12.9,0.1\r\n";
  }
  return records;
}

class ReadBackTest : public testing::ConversionFixture {
 protected:
  std::wstring OutputPath() const { return SystemPath(dir_.PathOf("output.txt")); }
  std::string Joined() const {
    std::string text;
    for (const std::string& line : Results()) text += line + "\r\n";
    return text;
  }
};

TEST_F(ReadBackTest, TheLinesAreTheOutputsAndALaterRunStillReplacesIt) {
  dir_.Write("AB01.aqd", Records(300, "Oslo"));
  ListAndConvert();
  ASSERT_TRUE(views_.results.ReadsLinesBack());
  ASSERT_EQ(views_.results.size(), 300u);
  const std::string written = dir_.Read("output.txt");
  EXPECT_EQ(Joined(), written);
  std::string each;
  views_.results.ForEach(0, 299, [&each](std::string_view line) {
    each.append(line).append("\r\n");
    return true;
  });
  EXPECT_EQ(each, written);
  EXPECT_EQ(views_.results.LinesSize(0, 299, UINT64_MAX), written.size() - 2 * 300);

  // Another run, while this list still shows its lines, puts another output in place.
  dir_.Write("AB01.aqd", Records(10, "Bergen"));
  MainViews later;
  ShowFiles(later, dir_.path());
  Convert(later, dir_.path());
  const std::string replaced = dir_.Read("output.txt");
  ASSERT_EQ(later.results.size(), 10u);
  EXPECT_EQ(replaced.rfind("AB,D,SENSOR A,12.5,13.1,12.9,BERGEN0,0.1\r\n", 0), 0u) << replaced;
  // The file the list wrote is gone: its rows stay, empty, and never show the new output's.
  ASSERT_EQ(views_.results.size(), 300u);
  EXPECT_EQ(views_.results.Line(299), "");  // read just before, and not shown since
  std::string emptyRows;
  for (int i = 0; i < 300; ++i) emptyRows += "\r\n";
  EXPECT_EQ(Joined(), emptyRows);
  EXPECT_EQ(dir_.Listing(), "AB01.aqd output.txt");

  // And deleted while the later list shows it, its name is free at once.
  EXPECT_EQ(later.results.Line(0), "AB,D,SENSOR A,12.5,13.1,12.9,BERGEN0,0.1");
  ASSERT_TRUE(::DeleteFileW(OutputPath().c_str())) << ::GetLastError();
  HANDLE made = ::CreateFileW(OutputPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(made, INVALID_HANDLE_VALUE) << ::GetLastError();
  ::CloseHandle(made);
}

// Others open the output as they like while the list reads it: also for writing, sharing only
// reading, as an editor does.
TEST_F(ReadBackTest, OthersOpenTheOutputWhileTheListReadsIt) {
  dir_.Write("AB01.aqd", Records(100, "Oslo"));
  ListAndConvert();
  ASSERT_EQ(Joined(), dir_.Read("output.txt"));
  HANDLE editor = ::CreateFileW(OutputPath().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(editor, INVALID_HANDLE_VALUE) << ::GetLastError();
  EXPECT_EQ(Joined(), dir_.Read("output.txt"));
  ::CloseHandle(editor);
}

// The run fails after it has written lines: the file it wrote them to is gone at once, and the
// lines shown stay readable, as the first 300 lines of a run that succeeds.
TEST_F(ReadBackTest, AFailedRunsFileGoesAtOnceAndItsLinesStay) {
  dir_.Write("AB01.aqd", Records(300, "Oslo"));
  ListAndConvert();
  const std::string whole = Joined();
  ASSERT_EQ(whole, dir_.Read("output.txt"));
  ASSERT_TRUE(::DeleteFileW(OutputPath().c_str()));

  dir_.Write("AB02.aqd", Records(3, "Oslo"));
  ShowFiles(views_, dir_.path());
  ASSERT_TRUE(::DeleteFileW(SystemPath(dir_.PathOf("AB02.aqd")).c_str()));
  EXPECT_THROW(Convert(views_, dir_.path()), ConversionError);
  EXPECT_EQ(dir_.Listing(), "AB01.aqd");
  ASSERT_EQ(views_.results.size(), 300u);
  EXPECT_EQ(Joined(), whole);
  std::string each;
  views_.results.ForEach(0, 299, [&each](std::string_view line) {
    each.append(line).append("\r\n");
    return true;
  });
  EXPECT_EQ(each, whole);
  EXPECT_EQ(views_.results.LinesSize(0, 299, UINT64_MAX), whole.size() - 2 * 300);
}

}  // namespace
}  // namespace brisolt
