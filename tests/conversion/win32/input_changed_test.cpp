// An input that another program cuts short or replaces while it is read.
#include <gtest/gtest.h>

#include <string>

#include "conversion/conversion_error.h"
#include "conversion/input_file.h"
#include "conversion/win32/wide_names.h"
#include "temp_dir.h"
#include "windows_files.h"

namespace brisolt {
namespace {

std::string ManyLines(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i)
    bytes += "\"ab\",2,3,\"4\",5,6,7,8,9," + std::to_string(i) + "\r\n";
  return bytes;
}

// The message the read fails with once change has run after the first line, or "read".
template <class Change>
std::string ReadRestAfter(const testing::TempDir& dir, Change change) {
  dir.Write("f.aqd", ManyLines(40000));
  try {
    InputFile input(dir.PathOf("f.aqd"), "F.AQD");
    input.ReadLine();
    change();
    while (!input.AtEnd()) input.ReadLine();
    input.Close();
  } catch (const ConversionError& error) {
    return error.what();
  }
  return "read";
}

TEST(ChangedInputTest, AFileCutShortWhileReadIsReported) {
  testing::TempDir dir;
  EXPECT_EQ(ReadRestAfter(dir,
                          [&] {
                            HANDLE other = ::CreateFileW(
                                SystemPath(dir.PathOf("f.aqd")).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                            ASSERT_NE(other, INVALID_HANDLE_VALUE) << ::GetLastError();
                            LARGE_INTEGER at;
                            at.QuadPart = 300000;
                            ASSERT_TRUE(::SetFilePointerEx(other, at, nullptr, FILE_BEGIN));
                            ASSERT_TRUE(::SetEndOfFile(other));
                            ::CloseHandle(other);
                          }),
            "Cannot read \"F.AQD\": the file changed while it was read");
}

// Windows renames over a file held open only with the semantics of POSIX; where it refuses
// (wine), the file read is the one that was listed, and nothing is to report.
TEST(ChangedInputTest, AFileReplacedWhileReadIsReported) {
  testing::TempDir dir;
  bool replaced = false;
  const std::string outcome = ReadRestAfter(dir, [&] {
    dir.Write("other.aqd", ManyLines(10));
    replaced = ::MoveFileExW(SystemPath(dir.PathOf("other.aqd")).c_str(),
                             SystemPath(dir.PathOf("f.aqd")).c_str(), MOVEFILE_REPLACE_EXISTING);
  });
  if (!replaced) GTEST_SKIP() << "the system does not rename over a file held open";
  EXPECT_EQ(outcome, "Cannot read \"F.AQD\": the file changed while it was read");
}

}  // namespace
}  // namespace brisolt
