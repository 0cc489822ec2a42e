// How the Windows programs read their command line and which output names they refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/win32/command_arguments.h"
#include "conversion/win32/stream_names.h"
#include "conversion_fixture.h"

namespace brisolt {
namespace {

struct LineCase {
  const wchar_t* line;
  std::vector<std::wstring> arguments;
};

TEST(CommandArguments, QuotesPartNothingAndBackslashesStay) {
  const LineCase cases[] = {
      {L"brisolt-convert.exe", {}},
      {L"\"C:\\Program Files\\Brisolt\\brisolt.exe\"  \t", {}},
      {L"b.exe C:\\data -o out.txt", {L"C:\\data", L"-o", L"out.txt"}},
      // As batch files and some shells write a folder: the last backslash ends no quote.
      {L"b.exe \"C:\\dir with space\\\" -o x.txt", {L"C:\\dir with space\\", L"-o", L"x.txt"}},
      // Explorer's drive root, "%1" of a verb on C:.
      {L"\"C:\\Tools\\brisolt.exe\" \"C:\\\"", {L"C:\\"}},
      {L"b.exe \"C:\\a b\"\\c \"\"", {L"C:\\a b\\c", L""}},
      {L"b.exe \\\\server\\share\\\\ \\\\?\\Z:\\tmp", {L"\\\\server\\share\\\\", L"\\\\?\\Z:\\tmp"}},
      {L"b.exe -o\"a b.txt\"", {L"-oa b.txt"}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(CommandArguments(c.line), c.arguments) << ::testing::PrintToString(std::wstring(c.line));
  }
}

TEST(StreamNames, OnlyADriveLettersColonIsTaken) {
  for (const char* name : {"output.txt", "C:\\data\\out.txt", "c:/data/out.txt", "\\\\?\\C:\\x.txt",
                           "\\\\.\\C:\\x.txt", "\\\\server\\share\\out.txt", "sub\\out.txt",
                           "NUL:", "COM1:", "C:out.txt", "a:b"}) {
    EXPECT_NO_THROW(RefuseStreamName(name)) << name;
  }
  const std::string tail =
      " holds a \":\", which Windows would take for a hidden stream inside another file; a "
      "colon may only follow a drive letter, as in \"C:\\\"";
  for (const char* name : {"ab:c", "Z:\\f\\a:b", "out.txt:hidden", "C:out:x", "\\\\?\\C:\\a:b",
                           "C:\\x:", "1:\\x"}) {
    EXPECT_THROW_MSG(RefuseStreamName(name), ConversionError,
                     "The output name \"" + std::string(name) + "\"" + tail);
  }
}

}  // namespace
}  // namespace brisolt
