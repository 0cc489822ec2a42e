// How the Windows file layer puts the output in place, keeps an earlier one and leaves
// nothing behind.
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <string>

#include "conversion/convert.h"
#include "conversion/show_files.h"
#include "conversion/win32/wide_names.h"
#include "conversion_fixture.h"
#include "windows_files.h"

namespace brisolt {
namespace {

const std::string kGoodAb = "\"ab\",1001,Oslo,\"Sensor A\",2026-03-01,08:00,12.5,13.1,12.9,N/A";
const std::string kResultAb = "AB,D,SENSOR A,12.5,13.1,12.9,OSLO,0\r\n";

class OutputTest : public testing::ConversionFixture {
 protected:
  void SetUp() override {
    dir_.Write("AB01.aqd", kGoodAb + "\r\n");
    dir_.Write("output.txt", "old");
  }
  std::wstring OutputPath() const { return SystemPath(dir_.PathOf("output.txt")); }
};

TEST_F(OutputTest, ReplacesAnEarlierOutputAndReadsItsLinesBack) {
  ListAndConvert();
  EXPECT_EQ(dir_.Read("output.txt"), kResultAb);
  EXPECT_EQ(Results(), std::vector<std::string>{"AB,D,SENSOR A,12.5,13.1,12.9,OSLO,0"});
  EXPECT_EQ(dir_.Listing(), "AB01.aqd output.txt");
  // Other programs open it as they like, also while the results are shown.
  HANDLE reader = ::CreateFileW(OutputPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE) << ::GetLastError();
  ::CloseHandle(reader);
}

// A spreadsheet or an editor keeps its file open without letting it be renamed over.
TEST_F(OutputTest, AnOutputHeldOpenByAnotherProgramIsRefused) {
  HANDLE held =
      ::CreateFileW(OutputPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ConvertExpectingFailure(),
            "Cannot replace \"output.txt\": it is open in another program; close it there");
  ::CloseHandle(held);
  EXPECT_EQ(dir_.Read("output.txt"), "old");
  EXPECT_EQ(dir_.Listing(), "AB01.aqd output.txt");
}

// Held open with share-delete, as some programs do, it is replaced where the system renames
// as POSIX does (Windows 10 1809 on), and refused the same way elsewhere (wine).
TEST_F(OutputTest, AnOutputOpenWithShareDeleteIsReplacedOrRefused) {
  HANDLE held = ::CreateFileW(OutputPath().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::string failure;
  try {
    ListAndConvert();
  } catch (const ConversionError& error) {
    failure = error.what();
  }
  ::CloseHandle(held);
  if (failure.empty()) {
    EXPECT_EQ(dir_.Read("output.txt"), kResultAb);
  } else {
    EXPECT_EQ(failure,
              "Cannot replace \"output.txt\": it is open in another program; close it there");
    EXPECT_EQ(dir_.Read("output.txt"), "old");
  }
  EXPECT_EQ(dir_.Listing(), "AB01.aqd output.txt");
}

TEST_F(OutputTest, AFailedRunLeavesNothingAndTheOldOutput) {
  dir_.Write("AB02.aqd", kGoodAb + "\r\n");
  // An input that vanishes between the listing and its turn.
  ShowFiles(views_, dir_.path());
  ASSERT_TRUE(::DeleteFileW(SystemPath(dir_.PathOf("AB02.aqd")).c_str()));
  try {
    Convert(views_, dir_.path());
    ADD_FAILURE() << "the run did not fail";
  } catch (const ConversionError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Cannot open \"AB02.aqd\": ", 0), 0u) << error.what();
  }
  EXPECT_EQ(dir_.Read("output.txt"), "old");
  EXPECT_EQ(dir_.Listing(), "AB01.aqd output.txt");
}

struct AttributesCase {
  const char* what;
  DWORD set;   // on the earlier output
  DWORD kept;  // of those, on the output that replaces it
};

void PrintTo(const AttributesCase& c, std::ostream* out) { *out << c.what; }

class AttributesTest : public OutputTest, public ::testing::WithParamInterface<AttributesCase> {};

// A replaced output keeps what says how it is shown and stored, each bit on its own, and
// nothing that says how the system treats its data.
TEST_P(AttributesTest, AReplacedOutputKeepsItsAttributes) {
  const AttributesCase& c = GetParam();
  ASSERT_TRUE(::SetFileAttributesW(OutputPath().c_str(), c.set));
  if ((::GetFileAttributesW(OutputPath().c_str()) & c.set) != c.set) {
    GTEST_SKIP() << "this system does not store it (wine keeps hidden, system and archive)";
  }
  ListAndConvert();
  EXPECT_EQ(dir_.Read("output.txt"), kResultAb);
  EXPECT_EQ(::GetFileAttributesW(OutputPath().c_str()) & c.set, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Kept, AttributesTest,
    ::testing::Values(
        AttributesCase{"hidden", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
        AttributesCase{"system", FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_SYSTEM},
        AttributesCase{"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        AttributesCase{"hidden and archive", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE,
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        AttributesCase{"not content indexed", FILE_ATTRIBUTE_NOT_CONTENT_INDEXED,
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
        AttributesCase{"temporary", FILE_ATTRIBUTE_TEMPORARY, 0},
        AttributesCase{"offline", FILE_ATTRIBUTE_OFFLINE, 0}));

std::string AccessListOf(const std::wstring& path) {
  PSECURITY_DESCRIPTOR security = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &security) != ERROR_SUCCESS) {
    return "<none>";
  }
  wchar_t* text = nullptr;
  std::string shown = "<unreadable>";
  if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(
          security, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    shown = Narrow(text);
    ::LocalFree(text);
  }
  ::LocalFree(security);
  return shown;
}

// Never wider than it was: a file only its owner and the system may use stays so.
TEST_F(OutputTest, KeepsTheAccessList) {
  const wchar_t* kNarrow = L"D:P(A;;FA;;;SY)(A;;FA;;;OW)";
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(kNarrow, SDDL_REVISION_1,
                                                                     &wanted, nullptr));
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL access = nullptr;
  ASSERT_TRUE(::GetSecurityDescriptorDacl(wanted, &present, &access, &defaulted));
  std::wstring path = OutputPath();
  ASSERT_EQ(::SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, access, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  ::LocalFree(wanted);
  const std::string before = AccessListOf(path);
  // Everyone could read a new file; this one not, where the system keeps what it is given.
  ASSERT_NE(AccessListOf(SystemPath(dir_.PathOf("AB01.aqd"))).find(";WD)"), std::string::npos);
  if (before.find(";WD)") != std::string::npos) {
    GTEST_SKIP() << "access lists are not kept on this system (wine derives them from the "
                    "file's mode): "
                 << before;
  }
  ListAndConvert();
  EXPECT_EQ(dir_.Read("output.txt"), kResultAb);
  EXPECT_EQ(AccessListOf(path), before);
}

struct DeviceCase {
  const char* output;
};

class DeviceOutputTest : public OutputTest, public ::testing::WithParamInterface<DeviceCase> {};

// A device is written directly; no file of that name appears.
TEST_P(DeviceOutputTest, WritesToTheDevice) {
  views_.outputName = GetParam().output;
  ListAndConvert();
  EXPECT_EQ(views_.statusText, "No errors found");
  EXPECT_EQ(dir_.Listing(), "AB01.aqd output.txt");
  EXPECT_EQ(dir_.Read("output.txt"), "old");
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceOutputTest,
                         ::testing::Values(DeviceCase{"NUL"}, DeviceCase{"nul"},
                                           DeviceCase{"\\\\.\\NUL"}));

TEST_F(OutputTest, AFolderAsOutputIsRefused) {
  ASSERT_TRUE(::CreateDirectoryW(SystemPath(dir_.PathOf("out")).c_str(), nullptr));
  views_.outputName = "out";
  const std::string message = ConvertExpectingFailure();
  EXPECT_EQ(message.rfind("Cannot create \"out\": ", 0), 0u) << message;
}

}  // namespace
}  // namespace brisolt
