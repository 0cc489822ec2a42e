// The Windows file layer: names, listing and reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conversion/convert.h"
#include "conversion/file_system.h"
#include "conversion/show_files.h"
#include "conversion/win32/wide_names.h"
#include "conversion_fixture.h"
#include "windows_files.h"

namespace brisolt {
namespace {

using namespace std::string_literals;
using testing::Matching;
using testing::ReadWide;
using testing::WidePathIn;
using testing::WriteWide;

const std::string kGoodAb = "\"ab\",1001,Oslo,\"Sensor A\",2026-03-01,08:00,12.5,13.1,12.9,N/A";
const std::string kResultAb = "AB,D,SENSOR A,12.5,13.1,12.9,OSLO,0\r\n";

using FileLayerTest = testing::ConversionFixture;

TEST(WideNames, RoundTrip) {
  for (const std::string& name : {"AB01.aqd"s, "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.aqd"s,
                                  "\xE6\x95\xB0\xE6\x8D\xAE.aqd"s, "\xF0\x9F\x98\x80.aqd"s}) {
    EXPECT_EQ(Narrow(Wide(name)), name);
  }
  // A lone surrogate, which Windows names may hold, comes back as the same unit.
  const std::wstring lone = L"a\xD800z";
  EXPECT_EQ(Wide(Narrow(lone)), lone);
  EXPECT_EQ(Wide("\xF0\x9F\x98\x80"), L"\xD83D\xDE00");
}

TEST(WideNames, SystemPathIsTheLongForm) {
  EXPECT_EQ(SystemPath("C:/data/in.aqd"), L"\\\\?\\C:\\data\\in.aqd");
  EXPECT_EQ(SystemPath("\\\\server\\share\\in.aqd"), L"\\\\?\\UNC\\server\\share\\in.aqd");
  EXPECT_TRUE(IsDevicePath(SystemPath("C:/data/NUL")));
  EXPECT_TRUE(IsDevicePath(SystemPath("nul")));
  EXPECT_FALSE(IsDevicePath(SystemPath("C:/data/NULL.txt")));
  // The device form of a file on a volume is that file, not a device.
  EXPECT_EQ(SystemPath("\\\\.\\C:\\data\\in.aqd"), L"\\\\?\\C:\\data\\in.aqd");
  EXPECT_EQ(SystemPath("\\\\.\\UNC\\server\\share\\in.aqd"),
            L"\\\\?\\UNC\\server\\share\\in.aqd");
  EXPECT_TRUE(IsDevicePath(SystemPath("\\\\.\\pipe\\brisolt")));
  EXPECT_TRUE(IsDevicePath(SystemPath("\\\\.\\C:")));
}

TEST(FileSystem, AbsolutePaths) {
  struct Case {
    const char* path;
    bool absolute;
  };
  for (const Case& c :
       {Case{"C:\\x.txt", true}, Case{"c:/x.txt", true}, Case{"\\\\server\\share\\x", true},
        Case{"\\x.txt", true}, Case{"/x.txt", true}, Case{"x.txt", false},
        Case{"sub\\x.txt", false}, Case{"C:x.txt", false}, Case{"", false}}) {
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
  }
}

// The system's own "*.aqd" also matches through generated short names; the list must not.
TEST_F(FileLayerTest, ListsOnlyNamesEndingInAqd) {
  for (const wchar_t* name :
       {L"AB01.aqd", L"cd02.AQD", L"x.aqdx", L"longname.aqdata", L"ef.aqd.txt"})
    WriteWide(WidePathIn(dir_.path(), name), kGoodAb);
  ASSERT_TRUE(::CreateDirectoryW(WidePathIn(dir_.path(), L"sub.aqd").c_str(), nullptr));
  std::vector<std::string> trap = Matching(dir_.path(), L"*.aqd");
  std::sort(trap.begin(), trap.end());
  // What makes the case: the system's pattern lists more than the names that end in ".aqd".
  EXPECT_GT(trap.size(), 3u) << ::testing::PrintToString(trap);

  std::vector<FileListEntry> list;
  ASSERT_FALSE(CollectFileNames(dir_.path(), ".aqd", list));
  std::vector<std::string> names;
  for (const auto& entry : list) names.push_back(entry.nameOnDisk);
  EXPECT_EQ(names, (std::vector<std::string>{"AB01.aqd", "cd02.AQD", "sub.aqd"}));
}

// Names outside every ANSI code page, for the inputs and the output.
TEST_F(FileLayerTest, NamesOutsideTheCodePage) {
  const std::string input = "AB\xCE\xA9\xE6\x95\xB0.aqd";                     // ABΩ数.aqd
  const std::string output = "\xD0\xB2\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4.txt";  // выход.txt
  WriteWide(WidePathIn(dir_.path(), Wide(input)), kGoodAb + "\r\n");
  views_.outputName = output;
  ListAndConvert();
  ASSERT_EQ(views_.fileList.size(), 1u);
  EXPECT_EQ(views_.fileList[0].nameOnDisk, input);
  EXPECT_EQ(views_.statusText, "No errors found");
  EXPECT_EQ(ReadWide(WidePathIn(dir_.path(), Wide(output))), kResultAb);
}

// Past the 260 characters of the old limit, in a folder and with a name of its own.
TEST_F(FileLayerTest, LongPaths) {
  std::string folder = dir_.path();
  for (int depth = 0; depth < 4; ++depth) {
    folder += "/" + std::string(80, static_cast<char>('a' + depth));
    ASSERT_TRUE(::CreateDirectoryW(SystemPath(folder).c_str(), nullptr)) << ::GetLastError();
  }
  ASSERT_GT(folder.size(), 330u);
  WriteWide(SystemPath(folder + "/AB01.aqd"), kGoodAb);
  MainViews views;
  ShowFiles(views, folder);
  Convert(views, folder);
  EXPECT_EQ(ReadWide(SystemPath(folder + "/output.txt")), kResultAb);
}

// Another program may go on writing an input while it is read.
TEST_F(FileLayerTest, InputsStayOpenToOtherWriters) {
  dir_.Write("AB01.aqd", kGoodAb);
  Descriptor input;
  ASSERT_FALSE(OpenForReading(dir_.PathOf("AB01.aqd"), input));
  HANDLE writer = ::CreateFileW(SystemPath(dir_.PathOf("AB01.aqd")).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE) << ::GetLastError();
  ::CloseHandle(writer);
}

TEST_F(FileLayerTest, ADirectoryAsInputFailsAsOnLinux) {
  dir_.Write("AB01.aqd", kGoodAb);
  ASSERT_TRUE(::CreateDirectoryW(SystemPath(dir_.PathOf("ZZ.AQD")).c_str(), nullptr));
  dir_.Write("output.txt", "old");
  const std::string message = ConvertExpectingFailure();
  EXPECT_EQ(message.rfind("Cannot read \"ZZ.AQD\": ", 0), 0u) << message;
  EXPECT_EQ(dir_.Read("output.txt"), "old");
  EXPECT_EQ(dir_.Listing(), "AB01.aqd ZZ.AQD output.txt");
}

// Files are opened by path here: a listed folder that was moved away, with another folder of
// its name in its place, is refused before anything is read or written.
TEST_F(FileLayerTest, AFolderSwappedAfterItsListingIsRefused) {
  const std::string folder = dir_.PathOf("D");
  ASSERT_TRUE(::CreateDirectoryW(SystemPath(folder).c_str(), nullptr));
  WriteWide(SystemPath(folder + "/AB01.aqd"), kGoodAb);
  MainViews views;
  ShowFiles(views, folder);
  ASSERT_TRUE(ReachesItsFiles(views.listedFolder));
  ASSERT_TRUE(::MoveFileW(SystemPath(folder).c_str(), SystemPath(dir_.PathOf("D.moved")).c_str()))
      << ::GetLastError();
  ASSERT_TRUE(::CreateDirectoryW(SystemPath(folder).c_str(), nullptr));
  WriteWide(SystemPath(folder + "/AB01.aqd"), "\"ab\",other\r\n");
  EXPECT_FALSE(ReachesItsFiles(views.listedFolder));

  EXPECT_THROW_MSG(Convert(views, folder), ConversionError,
                   "The folder \"" + folder +
                       "\" was moved or replaced after it was listed: press Show files to list it "
                       "again");
  EXPECT_EQ(ReadWide(SystemPath(folder + "/output.txt")), "<missing>");
  EXPECT_EQ(ReadWide(SystemPath(dir_.PathOf("D.moved/output.txt"))), "<missing>");
}

}  // namespace
}  // namespace brisolt
